import QtQuick
import QtQuick.Controls.Material
import QtQuick.Dialogs
import App

// Our own file dialog, in a window of its own, for when the desktop's portal does not answer.
// Made only then: most desktops never need it, nor the module it comes from.
Window {
    id: window
    objectName: "fileDialogWindow"

    property bool saving: false
    readonly property alias dialog: dialog

    signal accepted(url file)
    signal rejected()

    // Shows the dialog; when saving, in `folder` under `file`.
    function ask(title: string, saving: bool, nameFilters: var, folder: url, file: url) {
        window.title = title
        window.saving = saving
        dialog.nameFilters = nameFilters
        window.show()
        window.raise()
        window.requestActivate()
        if (saving) {
            dialog.currentFolder = folder
            dialog.selectedFile = file
        }
        dialog.open()
    }

    flags: Qt.Dialog
    // Our dialog keeps its own size (about 600 x 400) in the middle: the window holds it with a
    // margin.
    width: 680
    height: 480
    minimumWidth: 640
    minimumHeight: 440
    color: Theme.current.background
    Material.theme: Theme.current.dark ? Material.Dark : Material.Light
    Material.primary: Theme.current.primaryContainer
    Material.accent: Theme.current.secondary
    Material.foreground: Theme.current.onBackground
    Material.background: Theme.current.background
    // Closed by the window manager: as Cancel.
    onClosing: dialog.reject()

    FileDialog {
        id: dialog
        objectName: "fileDialog"
        parentWindow: window
        title: window.title
        fileMode: window.saving ? FileDialog.SaveFile : FileDialog.OpenFile
        onAccepted: {
            window.hide()
            window.accepted(selectedFile)
        }
        onRejected: {
            window.hide()
            window.rejected()
        }
    }
}
