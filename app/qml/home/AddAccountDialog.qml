import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import App

// Adds an account by hand. The texts belong to the home screen: after "Add" the next opening shows
// them again; any other way of closing empties them, so a secret read from a link or typed and
// given up does not wait in the fields.
Dialog {
    id: root

    required property TextController secret
    required property TextController source
    required property TextController account
    // The fields of an "otpauth://" link pasted into "Secret" (text -> {secret, issuer,
    // account}, empty when it is none).
    required property var linkFields

    property var sourceIcon: UI.selectIcons("")

    // "Add" (or Enter) with every field valid: the page saves the account and closes the dialog
    // once it is on disk.
    signal addPressed()

    title: qsTr("Add account")
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(parent ? parent.width - 24 : 320, 360)
    background: Rectangle {
        radius: 8
        color: Theme.current.onSecondary
    }

    // Whether this opening shows an account read from a link or QR code.
    property bool filled: false

    // Opens with an account to confirm; its icon follows the filled issuer.
    function openFilled(secret: string, issuer: string, account: string) {
        root.fill(secret, issuer, account)
        root.filled = true
        root.open()
    }

    // Set by the page when the account it added is on disk, just before it closes the dialog.
    property bool added: false

    function closeAdded() {
        root.added = true
        root.close()
    }

    function empty() {
        root.fill("", "", "")
    }

    onClosed: {
        if (!root.added)
            root.empty()
        root.added = false
    }

    function fill(secret: string, issuer: string, account: string) {
        root.secret.text = secret
        root.source.text = issuer
        root.account.text = account
        root.sourceIcon = UI.selectIcons(issuer)
    }

    onAboutToShow: {
        if (!filled)
            sourceIcon = UI.selectIcons("")
        filled = false
        // Messages of an earlier, failed "Add" do not greet the next opening.
        form.clearMessages()
    }

    MyForm {
        id: form
        width: root.availableWidth
        implicitHeight: fields.implicitHeight

        Column {
            id: fields
            width: parent.width
            spacing: 6

            MyInput {
                objectName: "secretInput"
                width: parent.width
                controller: root.secret
                secretField: true
                labelText: qsTr("Secret")
                onChange: text => {
                    const fields = root.linkFields(text)
                    if (fields.secret !== undefined)
                        root.fill(fields.secret, fields.issuer, fields.account)
                }
                icon: Icons.key
                iconFamily: Icons.family
                backdrop: Theme.current.onSecondary
            }
            MyInput {
                objectName: "sourceInput"
                width: parent.width
                controller: root.source
                labelText: qsTr("Source (Brand)")
                icon: root.sourceIcon.text
                iconFamily: Icons.familyOf(root.sourceIcon.font)
                backdrop: Theme.current.onSecondary
                onChange: text => {
                    root.keepOneLine(root.source, text)
                    root.sourceIcon = UI.selectIcons(root.source.text)
                }
            }
            MyInput {
                objectName: "accountInput"
                width: parent.width
                controller: root.account
                labelText: qsTr("Account")
                icon: Icons.accountBox
                iconFamily: Icons.family
                backdrop: Theme.current.onSecondary
                onChange: text => root.keepOneLine(root.account, text)
            }
        }
    }

    // A pasted line break or reordering mark leaves the field at once, so that the field shows
    // the name as it will be stored.
    function keepOneLine(controller: TextController, text: string) {
        const kept = ControlRules.oneLineName(text)
        if (kept !== text)
            controller.text = kept
    }

    // Enter anywhere in the dialog presses "Add".
    function tryAdd() {
        if (form.validate())
            root.addPressed()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.opened
        onActivated: root.tryAdd()
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        spacing: 8
        rightPadding: 16
        bottomPadding: 12

        MyButton {
            objectName: "addButton"
            text: qsTr("Add")
            accent: true
            onPressed: root.tryAdd()
        }
        MyButton {
            objectName: "closeButton"
            text: qsTr("Close")
            onPressed: root.close()
        }
    }
}
