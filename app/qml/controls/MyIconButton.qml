import QtQuick
import QtQuick.Controls.Material
import App

// The flat tinted button with only an icon.
Item {
    id: root

    // A glyph of iconFamily.
    property string icon: ""
    property string iconFamily: ""
    property int iconSize: Theme.current.iconSize
    // What screen readers call the button; it has no visible text.
    required property string accessibleName

    // On every click.
    signal pressed()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    Button {
        id: button
        objectName: "button"
        anchors.fill: parent
        flat: true
        implicitWidth: 48
        implicitHeight: 36
        topInset: 0
        bottomInset: 0
        Accessible.name: root.accessibleName
        Accessible.onPressAction: root.pressed()
        onClicked: root.pressed()

        contentItem: Text {
            textFormat: Text.PlainText
            text: root.icon
            font.family: root.iconFamily
            font.pixelSize: root.iconSize
            color: Theme.current.primaryContainer
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        background: ButtonTint {
            control: button
        }
    }
}
