import QtQuick
import App

// A heading with a paragraph under it.
Column {
    id: root

    required property string title
    required property string text

    readonly property color ink: Theme.current.onPrimary

    spacing: 10

    Text {
        textFormat: Text.PlainText
        width: root.width
        text: root.title
        wrapMode: Text.Wrap
        font.pixelSize: 16
        color: root.ink
    }

    Text {
        textFormat: Text.PlainText
        width: root.width
        text: root.text
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.7)
    }
}
