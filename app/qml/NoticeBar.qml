import QtQuick
import App

// The notice on view, along the bottom edge of the window. It slides in and out; the user may
// swipe it down to dismiss it.
Item {
    id: root

    // Kept while the bar slides away, after the queue has moved on.
    property string shownText: ""
    property bool shownAlert: false

    readonly property bool showing: Notify.showing
    readonly property alias label: label
    readonly property alias bar: bar

    height: bar.height
    clip: true

    Connections {
        target: Notify
        function onCurrentChanged() {
            if (Notify.showing) {
                root.shownText = Notify.text
                root.shownAlert = Notify.alertStyle
            }
            spoken.say(Notify.showing ? Notify.text : "")
        }
    }

    Rectangle {
        id: bar

        width: root.width
        height: label.implicitHeight + 28
        y: (Notify.showing ? 0 : height) + (swipe.active ? Math.max(0, swipe.translation.y) : 0)
        color: Theme.current.onSurface
        Behavior on y {
            enabled: !swipe.active
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }

        Text {
            id: label
            textFormat: Text.PlainText
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            text: root.shownText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: root.shownAlert ? Theme.red : Theme.current.surface
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        SpokenNotice {
            id: spoken
            objectName: "spokenNotice"
            x: label.x
            y: label.y
        }

        DragHandler {
            id: swipe
            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (!active && translation.y > bar.height / 3)
                    Notify.dismiss()
            }
        }
    }
}
