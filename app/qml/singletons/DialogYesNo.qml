pragma Singleton
import QtQuick

// DialogYesNo.show(screen, onConfirm): asks before data is deleted. The promise settles with
// the value the dialog was closed with: false for "Cancel" or a click outside. Another question
// gives its own texts: show(screen, onConfirm, { text: ..., confirmText: ... }).
QtObject {
    id: root

    // By address, not by type: a singleton that names the module's types makes a cycle. Made at
    // the first question, not with the program.
    property Component popup: null
    // The dialog on view, if any.
    property var shown: null

    function show(screen: Item, onConfirm, texts): var {
        return new Promise(resolve => {
            const properties = { parent: screen, destroyWhenClosed: true }
            for (const name of ["title", "text", "confirmText"]) {
                if (texts && texts[name] !== undefined)
                    properties[name] = texts[name]
            }
            if (root.popup === null)
                root.popup = Qt.createComponent("qrc:/App/dialogs/YesNoPopup.qml")
            const dialog = root.popup.createObject(screen, properties)
            if (onConfirm)
                dialog.confirmed.connect(onConfirm)
            root.shown = dialog
            dialog.finished.connect(result => {
                if (root.shown === dialog)
                    root.shown = null
                resolve(result)
            })
            dialog.open()
        })
    }

    // For the confirm handler: closes the dialog on view with a result.
    function close(result: bool) {
        if (root.shown)
            root.shown.closeWith(result)
    }
}
