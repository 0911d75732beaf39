import QtQuick
import QtQuick.Controls.Material
import QtQuick.Dialogs
import App

// Asks for a file to open, or where to save one, in a window of a normal size: the desktop's own
// dialog through its portal, else ours in a window of its own, never squeezed into the small
// window it is asked from. That window comes back where it was afterwards.
Item {
    id: root

    property string title
    // As a file dialog takes them: "Images (*.png *.jpg)".
    property alias nameFilters: dialog.nameFilters
    // Where to save a file, under the suggested name, rather than which file to open.
    property bool saving: false
    property string suggestedName: ""

    signal accepted(url file)
    signal rejected()

    function open() {
        if (root.saving)
            chooser.save(root.Window.window, root.title, root.nameFilters, root.suggestedName)
        else
            chooser.open(root.Window.window, root.title, root.nameFilters)
    }

    FileChooser {
        id: chooser
        onChosen: file => root.accepted(file)
        onCancelled: root.rejected()
        onUnavailable: {
            window.show()
            window.raise()
            window.requestActivate()
            if (root.saving) {
                dialog.currentFolder = chooser.saveFolder()
                dialog.selectedFile = chooser.saveFolder() + "/" + root.suggestedName
            }
            dialog.open()
        }
    }

    Window {
        id: window
        objectName: "fileDialogWindow"
        title: root.title
        flags: Qt.Dialog
        // Our dialog keeps its own size (about 600 x 400) in the middle: the window holds it with
        // a margin.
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
            title: root.title
            fileMode: root.saving ? FileDialog.SaveFile : FileDialog.OpenFile
            onAccepted: {
                window.hide()
                chooser.bringWindowBack()
                root.accepted(selectedFile)
            }
            onRejected: {
                window.hide()
                chooser.bringWindowBack()
                root.rejected()
            }
        }
    }
}
