import QtQuick
import QtQuick.Controls.Material
import App

// A menu entry with an icon before its text.
MenuItem {
    id: root

    required property string glyph

    Accessible.name: text
    Accessible.onPressAction: root.triggered()

    contentItem: Row {
        spacing: 12

        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.glyph
            font.family: Icons.family
            font.pixelSize: 20
            color: Theme.current.onSurface
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.pixelSize: 14
            color: Theme.current.onSurface
        }
    }
}
