import QtQuick
import QtQuick.Controls.Material
import App

// One account as a QR code for a phone to scan, with its names under it; never its secret as
// text. It goes by itself after a minute, when the window hides and at the lock, and the code
// is wiped as it closes.
Dialog {
    id: root

    // How long it stays open; a test may shorten it.
    property int closeAfter: 60000
    readonly property alias code: qrCode
    readonly property alias accountQr: accountQr

    // Whether a way out may start now (says why not).
    function mayStart(): bool {
        return accountQr.mayStart()
    }

    // After the PIN: the account's code, if it can be drawn.
    function showAccount(accountId: string) {
        if (accountQr.show(accountId))
            root.open()
    }

    title: qsTr("QR code")
    modal: true
    // Escape and Return reach it, and Tab its button.
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    // Centred on whole pixels, so the code's modules keep sharp edges.
    x: Math.round(((parent ? parent.width : 0) - width) / 2)
    y: Math.round(((parent ? parent.height : 0) - height) / 2)
    width: Math.min(parent ? parent.width - 24 : 320, 360)
    leftPadding: 12
    rightPadding: 12
    background: Rectangle {
        radius: 8
        color: Theme.current.onSecondary
    }

    // As closing starts: the code does not stay through the fade.
    onAboutToHide: accountQr.clear()

    AccountQr {
        id: accountQr
        code: qrCode
    }
    Timer {
        objectName: "closeTimer"
        interval: root.closeAfter
        running: root.opened
        onTriggered: root.close()
    }
    // A hidden window shows nobody the code.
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
        spacing: 8

        QrCode {
            id: qrCode
            objectName: "qrCode"
            // Whole pixels, so the modules keep sharp edges.
            x: Math.floor((parent.width - width) / 2)
            width: Math.floor(parent.width)
            height: width
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("QR code for %1, %2").replace(/%([12])/g, (marker, n) =>
                                 n === "1" ? accountQr.issuer : accountQr.account)
        }
        Text {
            objectName: "qrIssuer"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: accountQr.issuer
            font.pixelSize: 15
            font.weight: 500
            color: Theme.current.onSurface
        }
        Text {
            objectName: "qrAccount"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: accountQr.account
            font.pixelSize: 12
            color: Theme.current.onSurface
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.opened
        onActivated: root.close()
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 12

        MyButton {
            objectName: "qrClose"
            text: qsTr("Close")
            onPressed: root.close()
        }
    }
}
