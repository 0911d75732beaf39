import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import App

// Every account in a file that another app opens: encrypted in the Aegis format under a password
// typed twice, or plain links after a confirmation that says what they give away. Then where to
// save it, in the desktop's own dialog. The password lives in its fields only until it is handed
// on, or the dialog closes.
Dialog {
    id: root

    readonly property alias save: save
    readonly property alias aegisFile: aegisFile
    readonly property alias plainFile: plainFile

    function mayStart(): bool {
        return save.mayStart()
    }

    // After the PIN: the choice of forms.
    function begin() {
        if (!save.start())
            return
        root.clearFields()
        aegisChoice.checked = true
        root.open()
        aegisChoice.forceActiveFocus()
    }

    function clearFields() {
        password.text = ""
        retry.text = ""
        passwordInput.errorText = ""
        retryInput.errorText = ""
    }

    // Checks the form, then asks where the file goes.
    function trySave() {
        if (save.busy)
            return
        if (plainChoice.checked) {
            DialogYesNo.show(root.parent, () => {
                DialogYesNo.close(true)
                plainFile.open()
            }, {
                title: qsTr("Save without encryption?"),
                text: qsTr("Anyone who reads this file can log in as you: it holds every account's secret as plain text."),
                confirmText: qsTr("Save anyway")
            })
            return
        }
        passwordInput.errorText = save.passwordLongEnough(password.text)
                ? "" : qsTr("Too short: at least %1 characters").arg(save.minimumPasswordLength)
        retryInput.errorText = password.text === retry.text ? "" : qsTr("The passwords do not match")
        if (passwordInput.errorText !== "")
            passwordInput.field.forceActiveFocus()
        else if (retryInput.errorText !== "")
            retryInput.field.forceActiveFocus()
        else
            aegisFile.open()
    }

    title: qsTr("Save for another app")
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(parent ? parent.width - 16 : 324, 380)
    contentWidth: availableWidth
    contentHeight: form.implicitHeight
    background: Rectangle {
        radius: 8
        color: Theme.current.onSecondary
    }

    onClosed: {
        root.clearFields()
        save.end()
    }

    SaveForApp {
        id: save
        onSaved: written => {
            if (written)
                root.close()
        }
    }
    Connections {
        target: Session
        function onLocked() {
            root.close()
        }
    }
    TextController {
        id: password
    }
    TextController {
        id: retry
    }

    Column {
        id: form
        width: root.availableWidth
        spacing: 6

        RadioButton {
            id: aegisChoice
            objectName: "aegisChoice"
            width: parent.width
            text: qsTr("Encrypted (Aegis format)")
            checked: true
            Material.accent: Theme.current.secondary
        }
        MyInput {
            id: passwordInput
            objectName: "aegisPassword"
            visible: aegisChoice.checked
            width: parent.width
            controller: password
            passwordHide: true
            labelText: qsTr("Password")
            hintText: qsTr("At least %1 characters").arg(save.minimumPasswordLength)
            icon: Icons.lock
            iconFamily: Icons.family
            backdrop: Theme.current.onSecondary
        }
        MyInput {
            id: retryInput
            objectName: "aegisRetry"
            visible: aegisChoice.checked
            width: parent.width
            controller: retry
            passwordHide: true
            labelText: qsTr("Password again")
            icon: Icons.lock
            iconFamily: Icons.family
            backdrop: Theme.current.onSecondary
        }
        RadioButton {
            id: plainChoice
            objectName: "plainChoice"
            width: parent.width
            text: qsTr("Plain links (not encrypted)")
            Material.accent: Theme.current.secondary
        }
        Text {
            objectName: "plainWarning"
            visible: plainChoice.checked
            textFormat: Text.PlainText
            x: 12
            width: parent.width - 24
            wrapMode: Text.Wrap
            text: qsTr("Not encrypted: whoever reads the file has your accounts.")
            font.pixelSize: 11
            color: Theme.red
        }
        Row {
            spacing: 8
            visible: save.busy

            BusyIndicator {
                objectName: "saveBusy"
                width: 24
                height: 24
                running: save.busy
                Material.accent: Theme.current.secondary
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Saving…")
                font.pixelSize: 12
                color: Theme.current.onSurface
            }
        }

        FileDialogWindow {
            id: aegisFile
            objectName: "aegisFile"
            saving: true
            title: qsTr("Save for another app")
            suggestedName: save.aegisName
            nameFilters: [qsTr("Aegis vault (*.json)")]
            onAccepted: file => {
                const typed = password.text
                root.clearFields()
                save.saveAegis(file, typed)
                saveButton.forceActiveFocus()
            }
            onRejected: passwordInput.field.forceActiveFocus()
        }
        FileDialogWindow {
            id: plainFile
            objectName: "plainFile"
            saving: true
            title: qsTr("Save for another app")
            suggestedName: save.plainName
            nameFilters: [qsTr("Text files (*.txt)")]
            onAccepted: file => {
                save.savePlain(file)
                saveButton.forceActiveFocus()
            }
            onRejected: plainChoice.forceActiveFocus()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.opened && DialogYesNo.shown === null
        onActivated: root.trySave()
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        spacing: 8
        rightPadding: 16
        bottomPadding: 12

        MyButton {
            id: saveButton
            objectName: "saveButton"
            text: qsTr("Save…")
            accent: true
            enabled: !save.busy
            onPressed: root.trySave()
        }
        MyButton {
            objectName: "saveCancel"
            text: qsTr("Cancel")
            onPressed: root.close()
        }
    }
}
