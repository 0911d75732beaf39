import QtQuick
import App

// One account: its issuer icon, issuer and account name, and the current code to copy.
Rectangle {
    id: root

    required property string issuer
    required property string account
    required property string code
    required property int countdown
    // {font, text} from UI.selectIcons
    required property var icon

    implicitHeight: 64
    radius: 6
    color: Theme.current.onSecondary

    Text {
        id: iconText
        textFormat: Text.PlainText
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        horizontalAlignment: Text.AlignHCenter
        text: root.icon.text
        font.family: Icons.familyOf(root.icon.font)
        font.pixelSize: 32
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.7) : Theme.current.primaryContainer
        Accessible.ignored: true
    }

    // Names take 4 of the 6 shares beside the icon, the code the other 2.
    Item {
        id: names
        anchors.left: iconText.right
        anchors.leftMargin: 12
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 10
        width: (root.width - iconText.width - 40) * 4 / 6

        Text {
            objectName: "issuerText"
            textFormat: Text.PlainText
            anchors.top: parent.top
            width: parent.width
            elide: Text.ElideRight
            text: root.issuer
            font.pixelSize: 13
            font.weight: 500
            color: Theme.current.onSurface
        }
        Text {
            objectName: "accountText"
            textFormat: Text.PlainText
            anchors.bottom: parent.bottom
            width: parent.width
            elide: Text.ElideRight
            text: root.account
            font.pixelSize: 10
            font.weight: 400
            color: Qt.rgba(Theme.current.onPrimary.r, Theme.current.onPrimary.g, Theme.current.onPrimary.b, 0.7)
        }
    }

    Text {
        id: codeText
        objectName: "code"
        textFormat: Text.PlainText
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: root.code
        font.pixelSize: 21
        font.weight: 400
        color: root.countdown > 5 ? Theme.codeBlue : Theme.red
        // The card as a whole speaks for it.
        Accessible.ignored: true

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    // A click (not a swipe) at this point of the card copies when it is on the code.
    function isOnCode(point: point): bool {
        return codeText.contains(mapToItem(codeText, point.x, point.y))
    }
}
