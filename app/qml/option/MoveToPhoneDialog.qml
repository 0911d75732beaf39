import QtQuick
import QtQuick.Controls.Material
import App

// Every account as the QR codes a phone's authenticator imports, one code at a time with
// "Back" and "Next". Almost the whole window, so each code is as large as it can be. It goes by
// itself a minute after the last page turn, when the window hides and at the lock; the codes
// are wiped as it closes.
Dialog {
    id: root

    // How long a page stays without a turn; a test may shorten it.
    property int closeAfter: 60000
    readonly property alias code: qrCode
    readonly property alias move: move

    function mayStart(): bool {
        return move.mayStart()
    }

    // After the PIN: the batch's first code.
    function showCodes() {
        if (move.start())
            root.open()
    }

    title: qsTr("Move to another device")
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    // Centred on whole pixels, so the code's modules keep sharp edges.
    x: Math.round(((parent ? parent.width : 0) - width) / 2)
    y: Math.round(((parent ? parent.height : 0) - height) / 2)
    width: parent ? parent.width - 8 : 332
    leftPadding: 6
    rightPadding: 6
    topPadding: 0
    bottomPadding: 4
    background: Rectangle {
        radius: 8
        color: Theme.current.onSecondary
    }
    header: DialogTitle {
        text: root.title
        padding: 16
        bottomPadding: 4
    }

    onOpened: closeTimer.restart()
    // As closing starts: the code does not stay through the fade.
    onAboutToHide: {
        closeTimer.stop()
        move.clear()
    }

    MoveToPhone {
        id: move
        code: qrCode
        onPageChanged: {
            if (root.opened)
                closeTimer.restart()
        }
    }
    Timer {
        id: closeTimer
        objectName: "closeTimer"
        interval: root.closeAfter
        onTriggered: root.close()
    }
    Connections {
        target: qrCode.Window.window
        function onVisibleChanged() {
            if (!qrCode.Window.window.visible)
                root.close()
        }
    }
    Connections {
        target: Session
        function onLocked() {
            root.close()
        }
    }

    Column {
        width: root.availableWidth
        spacing: 4

        QrCode {
            id: qrCode
            objectName: "qrCode"
            x: Math.floor((parent.width - width) / 2)
            width: Math.floor(parent.width)
            height: width
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("QR code %1 of %2 of your accounts").arg(move.index + 1).arg(move.count)
        }
        Text {
            objectName: "pageText"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Code %1 of %2").arg(move.index + 1).arg(move.count)
            font.pixelSize: 13
            font.weight: 500
            color: Theme.current.onSurface
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Scan every code with your phone's authenticator.")
            font.pixelSize: 11
            color: Theme.current.onSurface
        }
    }

    // Return turns to the next code, and after the last one closes.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.opened
        onActivated: {
            if (move.index + 1 < move.count)
                move.next()
            else
                root.close()
        }
    }
    Shortcut {
        sequences: ["Right", "PgDown"]
        enabled: root.opened
        onActivated: move.next()
    }
    Shortcut {
        sequences: ["Left", "PgUp"]
        enabled: root.opened
        onActivated: move.back()
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 8

        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 12
            spacing: 4

            MyButton {
                objectName: "codeBack"
                text: qsTr("Back")
                enabled: move.index > 0
                onPressed: move.back()
            }
            MyButton {
                objectName: "codeNext"
                text: qsTr("Next")
                accent: true
                enabled: move.index + 1 < move.count
                onPressed: move.next()
            }
            MyButton {
                objectName: "codesClose"
                text: qsTr("Close")
                onPressed: root.close()
            }
        }
    }
}
