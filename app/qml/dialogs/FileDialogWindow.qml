import QtQuick
import App

// Asks for a file to open, or where to save one, in a window of a normal size: the desktop's own
// dialog through its portal, else ours in a window of its own, never squeezed into the small
// window it is asked from. That window comes back where it was afterwards.
Item {
    id: root

    property string title
    // As a file dialog takes them: "Images (*.png *.jpg)".
    property var nameFilters: []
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
            fallback.active = true
            const folder = chooser.saveFolder()
            fallback.item.ask(root.title, root.saving, root.nameFilters, folder,
                              folder + "/" + root.suggestedName)
        }
    }

    // By its address, so that neither it nor the module it needs loads before it is needed.
    Loader {
        id: fallback
        active: false
        source: "FileDialogFallback.qml"
    }
    Connections {
        target: fallback.item
        ignoreUnknownSignals: true
        function onAccepted(file: url) {
            chooser.bringWindowBack()
            root.accepted(file)
        }
        function onRejected() {
            chooser.bringWindowBack()
            root.rejected()
        }
    }
}
