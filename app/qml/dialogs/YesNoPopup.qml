import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import QtQuick.Layouts
import App

// The confirmation before data is deleted, or before another step that cannot be taken back.
// "Delete" leaves it open: whoever handles confirmed() closes it.
Dialog {
    id: root

    // For dialogs made on demand: gone once closed.
    property bool destroyWhenClosed: false

    // What the dialog was closed with; a close from outside leaves it false.
    property bool answer: false
    // What is asked, and the button that goes ahead: deleting data unless the caller says.
    property string text: qsTr("Are you sure you want to delete data?")
    property string confirmText: qsTr("Delete")

    signal confirmed()
    signal finished(bool result)

    function closeWith(value: bool) {
        answer = value
        close()
    }

    anchors.centerIn: T.Overlay.overlay
    width: Math.min(300, (parent ? parent.width : 300) - 32)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: qsTr("Do you want to continue?")
    Material.background: Theme.current.surface
    Material.foreground: Theme.current.onSurface
    Material.elevation: 0

    T.Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    header: DialogTitle {
        text: root.title
    }

    Label {
        textFormat: Text.PlainText
        width: parent.width
        text: root.text
        wrapMode: Text.Wrap
        color: Theme.current.onSurface
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        RaisedButton {
            objectName: "cancel"
            text: qsTr("Cancel")
            Material.foreground: Theme.current.primaryContainer
            Material.background: Theme.current.surface
            onClicked: root.closeWith(false)
        }
        RaisedButton {
            objectName: "delete"
            Layout.rightMargin: 16
            text: root.confirmText
            Material.foreground: Theme.red
            Material.background: Theme.current.surface
            onClicked: root.confirmed()
        }
    }

    onClosed: {
        finished(answer)
        if (destroyWhenClosed)
            destroy()
    }
}
