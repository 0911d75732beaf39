import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import App

// Asks for the password of an encrypted export of another app. The password lives in the field
// only while the dialog is open; opening the file may take a moment, which the indicator shows.
Dialog {
    id: root

    // The export's format ("Aegis").
    property string format: ""
    property bool wrong: false
    property bool busy: false
    // Until the user answers: a reading that ends while it is false closes the dialog.
    property bool asking: false

    signal openPressed(string password)
    signal cancelled()

    function ask(format: string, wrong: bool) {
        root.format = format
        root.wrong = wrong
        root.asking = true
        password.text = ""
        if (!root.opened)
            root.open()
        input.field.forceActiveFocus()
    }

    function tryOpen() {
        if (root.busy || password.text === "")
            return
        root.wrong = false
        const typed = password.text
        password.text = ""
        root.openPressed(typed)
    }

    title: qsTr("Password of the exported file")
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(parent ? parent.width - 24 : 320, 360)
    background: Rectangle {
        radius: 8
        color: Theme.current.onSecondary
    }

    onRejected: root.cancelled()
    onClosed: password.text = ""

    TextController {
        id: password
    }
    Timer {
        id: slow
        property bool ran: false
        interval: 300
        running: root.busy
        onRunningChanged: ran = false
        onTriggered: ran = true
    }

    Column {
        width: root.availableWidth
        spacing: 8

        MyInput {
            id: input
            objectName: "exportPasswordInput"
            width: parent.width
            controller: password
            passwordHide: true
            labelText: qsTr("Password")
            icon: Icons.key
            iconFamily: Icons.family
            backdrop: Theme.current.onSecondary
            errorText: root.wrong ? qsTr("Wrong password") : ""
        }
        Row {
            spacing: 8
            // Only once opening takes longer than a moment: a quick one does not flicker.
            visible: root.busy && slow.ran

            BusyIndicator {
                objectName: "exportBusy"
                width: 24
                height: 24
                running: root.busy
                Material.accent: Theme.current.secondary
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Opening…")
                font.pixelSize: 12
                color: Theme.current.onSurface
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.opened
        onActivated: root.tryOpen()
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        spacing: 8
        rightPadding: 16
        bottomPadding: 12

        MyButton {
            objectName: "openButton"
            text: qsTr("Open")
            accent: true
            enabled: !root.busy
            onPressed: root.tryOpen()
        }
        MyButton {
            objectName: "cancelButton"
            text: qsTr("Close")
            onPressed: root.reject()
        }
    }
}
