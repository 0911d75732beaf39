pragma Singleton
import QtQuick
import QtQuick.Templates as T

// The information dialogs that need no answer.
QtObject {
    id: root

    // By address, not by type: a singleton that names the module's types makes a cycle.
    readonly property Component scanPopup: Qt.createComponent("qrc:/App/dialogs/ScanPopup.qml")

    // Opens the QR-scanner information dialog over the screen and returns at once.
    function showDialogScanDesctop(screen: Item): var {
        const dialog = root.scanPopup.createObject(screen, { parent: screen, destroyWhenClosed: true }) as T.Popup
        dialog.open()
        return dialog
    }
}
