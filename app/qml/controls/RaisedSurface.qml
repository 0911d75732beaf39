pragma ComponentBehavior: Bound
import QtQuick

// A surface lifted above what lies under it. Its shadow is a few translucent rounded rectangles,
// so it draws alike with every scene graph renderer; the style's elevation effect needs shaders,
// which the software renderer has not, and would leave the surface out altogether.
Item {
    id: root

    property color color: "white"
    property real radius: 2
    // How far the shadow reaches below the surface, in pixels.
    property int elevation: 2

    Repeater {
        model: root.elevation

        Rectangle {
            required property int index
            // Each ring reaches a pixel further; where they overlap, near the edge, it is darkest.
            readonly property int spread: index + 1

            // Light from above: the shadow falls mostly below.
            x: -spread / 2
            y: 1 - spread / 4
            width: root.width + spread
            height: root.height + spread
            radius: root.radius + spread / 2
            color: Qt.rgba(0, 0, 0, 0.2 / root.elevation)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }
}
