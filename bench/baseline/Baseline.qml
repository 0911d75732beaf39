import QtQuick
import QtQuick.Controls.Material

// The yardstick: what a bare Qt Quick window of the program's size costs.
ApplicationWindow {
    id: root

    width: 340
    height: 500
    visible: true
    title: "Baseline"

    property int tick: 0

    Timer {
        interval: 1000
        running: true
        repeat: true
        onTriggered: root.tick += 1
    }

    ListView {
        anchors.fill: parent
        model: 1000
        delegate: Label {
            required property int index
            height: 40
            text: String(100000 + (index * 7919 + root.tick) % 900000)
            font.pixelSize: 22
        }
    }
}
