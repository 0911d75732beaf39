pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import App

// A card that a horizontal swipe past the threshold removes at once: no confirmation, no undo.
SwipeDelegate {
    id: root

    // The card drawn on top.
    default property alias card: holder.data

    signal removed()

    implicitHeight: 64
    padding: 0
    background: Item {}
    // Made at once, not deferred: the card reaches it through the alias above.
    contentItem: Item { // qmllint disable deferred-property-id
        id: holder
    }

    swipe.left: removalPanel
    swipe.right: removalPanel
    swipe.onCompleted: root.removed()

    // Where the keyboard is: a ring around the card.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        z: 1
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Theme.current.secondary
        visible: root.activeFocus
    }

    Component {
        id: removalPanel

        Rectangle {
            width: root.width
            height: root.height
            radius: 6
            color: Theme.red

            Text {
                textFormat: Text.PlainText
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: Icons.bin
                font.family: Icons.family
                font.pixelSize: 22
                color: Theme.current.onError
            }
        }
    }
}
