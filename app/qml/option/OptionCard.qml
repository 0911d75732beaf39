import QtQuick
import App

// One card of the options page: a heading with its paragraph, then whatever the page puts in it
// (fields, a row of buttons, more text), stacked.
Rectangle {
    id: root

    required property string title
    required property string text
    default property alias content: body.data

    implicitHeight: body.implicitHeight + 32
    radius: 6
    color: Theme.current.onSecondary

    Column {
        id: body
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        MyTextArea {
            width: body.width
            title: root.title
            text: root.text
        }
    }
}
