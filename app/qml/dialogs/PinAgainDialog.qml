import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import App

// The PIN again, before the accounts leave the program: typed, or the fingerprint where it is
// set up. Asked at every way out, each time; confirmed() lets that one go ahead.
Dialog {
    id: root

    signal confirmed()

    function ask() {
        pin.text = ""
        check.reset()
        root.open()
        input.field.forceActiveFocus()
    }

    function tryPin() {
        if (pin.text === "")
            return
        const typed = pin.text
        pin.text = ""
        check.check(typed)
    }

    title: qsTr("Enter your PIN again")
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(parent ? parent.width - 24 : 320, 360)
    background: Rectangle {
        radius: 8
        color: Theme.current.onSecondary
    }

    onClosed: {
        pin.text = ""
        check.end()
    }

    PinAgain {
        id: check
        onConfirmed: {
            root.close()
            root.confirmed()
        }
    }
    TextController {
        id: pin
    }

    Column {
        width: root.availableWidth
        spacing: 8

        Label {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Your accounts' secrets are about to leave the program.")
            color: Theme.current.onSurface
        }
        MyInput {
            id: input
            objectName: "pinAgainInput"
            width: parent.width
            controller: pin
            passwordHide: true
            labelText: qsTr("PIN")
            icon: Icons.key
            iconFamily: Icons.family
            backdrop: Theme.current.onSecondary
            errorText: check.error
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.opened
        onActivated: root.tryPin()
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        spacing: 8
        rightPadding: 16
        leftPadding: 16
        bottomPadding: 12

        MyButton {
            objectName: "pinAgainGo"
            text: qsTr("Continue")
            accent: true
            onPressed: root.tryPin()
        }
        MyButton {
            objectName: "pinAgainCancel"
            text: qsTr("Cancel")
            onPressed: root.close()
        }
        MyIconButton {
            objectName: "pinAgainBio"
            visible: check.bioEnabled
            icon: Icons.fingerprint
            iconFamily: Icons.family
            accessibleName: qsTr("Use fingerprint")
            onPressed: check.readBio()
        }
    }
}
