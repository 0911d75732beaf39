import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import App

// Tells the desktop user to scan QR codes with the phone application instead.
Dialog {
    id: root
    objectName: "scanDialog"

    // For dialogs made on demand: gone once closed.
    property bool destroyWhenClosed: false

    anchors.centerIn: T.Overlay.overlay
    width: Math.min(300, (parent ? parent.width : 300) - 32)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: qsTr("QR Scaner")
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
        text: qsTr("To use this feature, install the application on your IOS or Android smartphone.")
        wrapMode: Text.Wrap
        color: Theme.current.onSurface
    }

    footer: Item {
        implicitHeight: ok.implicitHeight + 8

        Button {
            id: ok
            objectName: "ok"
            anchors.right: parent.right
            anchors.rightMargin: 16
            flat: true
            text: qsTr("OK")
            font.capitalization: Font.MixedCase
            Material.foreground: Theme.current.primaryContainer
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: root.close()
        }
    }

    onClosed: {
        if (destroyWhenClosed)
            destroy()
    }
}
