pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import App

// Everything that is not about one account: local and cloud backup, locking, removing all data,
// what the program is, and moving every account to another device. One scrolling page of cards.
Item {
    id: root
    objectName: "optionRoute"

    // Set once the stored cloud settings are in their fields; one filling per opening.
    property bool storageDataLoaded: false
    readonly property alias option: option
    readonly property alias cloudForm: cloudForm
    readonly property alias page: page
    // Each dialog is made the first time it is needed, so that opening the screen waits for
    // none of them: null until then.
    readonly property alias pinAgain: made.pinAgain
    readonly property alias moveDialog: made.moveDialog
    readonly property alias saveDialog: made.saveDialog
    // The way out that waits for the PIN: "codes" or "file".
    property string afterPin: ""

    function madePinAgain(): PinAgainDialog {
        if (made.pinAgain === null)
            made.pinAgain = pinAgainMaker.createObject(root) as PinAgainDialog
        return made.pinAgain
    }

    function madeMoveDialog(): MoveToPhoneDialog {
        if (made.moveDialog === null)
            made.moveDialog = moveDialogMaker.createObject(root) as MoveToPhoneDialog
        return made.moveDialog
    }

    function madeSaveDialog(): SaveForAppDialog {
        if (made.saveDialog === null)
            made.saveDialog = saveDialogMaker.createObject(root) as SaveForAppDialog
        return made.saveDialog
    }

    function isOpen(popup: T.Popup): bool {
        return popup !== null && popup.opened
    }

    function fillStorageData() {
        if (root.storageDataLoaded)
            return
        const stored = option.storedCloudSettings()
        _formControllerStorageUrl.text = stored.url
        _formControllerStorageAccess.text = stored.access
        _formControllerStorageSecret.text = stored.secret
        _formControllerStorageBucket.text = stored.bucket
        root.storageDataLoaded = true
    }

    function onPressedCloudExport() {
        if (!cloudForm.validate())
            return
        option.exportToCloud(cloudSettings, _formControllerPassword.text)
    }

    function onPressedCloudImport() {
        if (!cloudForm.validate())
            return
        option.importFromCloud(cloudSettings, _formControllerPassword.text)
    }

    // The lock ends the running transfers first; the root shows the PIN screen once locked.
    function onPressedLock() {
        Session.logout()
    }

    function onPressedDelete() {
        DialogYesNo.show(root, () => {
            DialogYesNo.close(true)
            option.removeAllData()
        })
    }

    // The PIN first, each time; a running cloud transfer refuses at once.
    function onPressedShowCodes() {
        if (!root.madeMoveDialog().mayStart())
            return
        root.afterPin = "codes"
        root.madePinAgain().ask()
    }

    function onPressedSaveForApp() {
        if (!root.madeSaveDialog().mayStart())
            return
        root.afterPin = "file"
        root.madePinAgain().ask()
    }

    function onPinConfirmed() {
        if (root.afterPin === "codes")
            root.madeMoveDialog().showCodes()
        else if (root.afterPin === "file")
            root.madeSaveDialog().begin()
        root.afterPin = ""
    }

    // Nothing typed here outlives the lock.
    function clearFields() {
        for (const holder of [_formControllerPassword, _formControllerStorageUrl,
                              _formControllerStorageAccess, _formControllerStorageSecret,
                              _formControllerStorageBucket])
            holder.text = ""
    }

    OptionScreen {
        id: option
    }
    // Locked, by this screen or the desktop: nothing typed here stays, and the PIN screen
    // replaces this one unless the root has replaced it already.
    Connections {
        target: Session
        function onLocked() {
            root.clearFields()
            if (root.StackView.view && root.StackView.view.currentItem === root)
                root.openPin()
        }
    }

    // By its URL, for the same reason the PIN screen opens the home screen so: nothing here
    // outlives this screen.
    function openPin() {
        root.StackView.view.replace(null, Qt.resolvedUrl("../pin/PinRoute.qml"))
    }
    TextController {
        id: _formControllerPassword
    }
    TextController {
        id: _formControllerStorageUrl
    }
    TextController {
        id: _formControllerStorageAccess
    }
    TextController {
        id: _formControllerStorageSecret
    }
    TextController {
        id: _formControllerStorageBucket
    }
    // The cloud form as the transfers take it.
    CloudSettings {
        id: cloudSettings
        url: _formControllerStorageUrl.text
        access: _formControllerStorageAccess.text
        secret: _formControllerStorageSecret.text
        bucket: _formControllerStorageBucket.text
    }

    // Escape does what the back arrow does, unless a dialog takes it.
    Shortcut {
        sequence: "Escape"
        enabled: root.visible && titleBar.canGoBack && DialogYesNo.shown === null &&
                 !root.isOpen(made.pinAgain) && !root.isOpen(made.moveDialog) &&
                 !root.isOpen(made.saveDialog)
        onActivated: root.StackView.view.pop()
    }

    OptionTitleBar {
        id: titleBar
        width: root.width
        canGoBack: root.StackView.index > 0
        onBack: root.StackView.view.pop()
    }

    // Whatever takes the keyboard on the page (Tab, Shift+Tab) scrolls into view, a field with
    // its floating label and its message.
    function scrollToFocus() {
        let item = root.Window.activeFocusItem
        let inPage = false
        for (let up = item; up !== null && !inPage; up = up.parent)
            inPage = up === page.contentItem
        if (!inPage)
            return
        for (let up = item; up !== null && up !== page.contentItem; up = up.parent) {
            if (up.formField === true)
                item = up
        }
        const margin = 12
        const top = item.mapToItem(page.contentItem, 0, 0).y - margin
        const bottom = top + item.height + 2 * margin
        let y = page.contentY
        if (top < y)
            y = top
        else if (bottom > y + page.height)
            y = bottom - page.height
        page.contentY = Math.max(0, Math.min(y, page.contentHeight - page.height))
    }
    Connections {
        target: root.Window
        enabled: root.visible
        function onActiveFocusItemChanged() {
            root.scrollToFocus()
        }
    }

    Flickable {
        id: page
        objectName: "optionPage"
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        width: root.width
        contentHeight: cards.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        Column {
            id: cards
            x: 12
            width: page.width - 24
            spacing: 12

            OptionCard {
                objectName: "localCard"
                width: cards.width
                title: qsTr("Local backup")
                text: qsTr("Create a copy of your data on local storage.")

                MyInput {
                    objectName: "localPassword"
                    width: parent.width
                    controller: _formControllerPassword
                    labelText: qsTr("Enctypt password")
                    icon: Icons.lock
                    iconFamily: Icons.family
                    passwordHide: true
                    backdrop: Theme.current.onSecondary
                }
                CardButtons {
                    MyButton {
                        objectName: "localExport"
                        text: qsTr("Export")
                        onPressed: option.backupExport(_formControllerPassword.text)
                    }
                    MyButton {
                        objectName: "localImport"
                        text: qsTr("Import")
                        accent: true
                        onPressed: option.backupImport(_formControllerPassword.text)
                    }
                }
            }

            OptionCard {
                objectName: "cloudCard"
                width: cards.width
                title: qsTr("Export / Import")
                text: qsTr("Export and export data between devices, or create backups using s3 Storage. The data will be encrypted.")

                MyForm {
                    id: cloudForm
                    objectName: "cloudForm"
                    width: parent.width
                    height: cloudFields.implicitHeight

                    Column {
                        id: cloudFields
                        width: parent.width
                        spacing: 8

                        MyInput {
                            objectName: "cloudPassword"
                            width: parent.width
                            controller: _formControllerPassword
                            labelText: qsTr("Enctypt password")
                            icon: Icons.lock
                            iconFamily: Icons.family
                            passwordHide: true
                            backdrop: Theme.current.onSecondary
                        }
                        MyInput {
                            objectName: "url"
                            width: parent.width
                            controller: _formControllerStorageUrl
                            labelText: qsTr("Url endpoint")
                            icon: Icons.link
                            iconFamily: Icons.family
                            backdrop: Theme.current.onSecondary
                        }
                        MyInput {
                            objectName: "access"
                            width: parent.width
                            controller: _formControllerStorageAccess
                            labelText: qsTr("Access KEY")
                            icon: Icons.key
                            iconFamily: Icons.family
                            backdrop: Theme.current.onSecondary
                        }
                        MyInput {
                            objectName: "secret"
                            width: parent.width
                            controller: _formControllerStorageSecret
                            labelText: qsTr("Secret KEY")
                            icon: Icons.keyboard
                            iconFamily: Icons.family
                            passwordHide: true
                            backdrop: Theme.current.onSecondary
                        }
                        MyInput {
                            objectName: "bucket"
                            width: parent.width
                            controller: _formControllerStorageBucket
                            labelText: qsTr("Bucket")
                            icon: Icons.folder
                            iconFamily: Icons.family
                            backdrop: Theme.current.onSecondary
                        }
                    }
                }
                CardButtons {
                    MyButton {
                        objectName: "cloudExport"
                        text: qsTr("Export")
                        onPressed: root.onPressedCloudExport()
                    }
                    MyButton {
                        objectName: "cloudImport"
                        text: qsTr("Import")
                        accent: true
                        onPressed: root.onPressedCloudImport()
                    }
                }
            }

            OptionCard {
                objectName: "lockCard"
                width: cards.width
                title: qsTr("Logout")
                text: qsTr("Lock the application")

                CardButtons {
                    MyButton {
                        objectName: "logout"
                        text: qsTr("Logout")
                        onPressed: root.onPressedLock()
                    }
                }
            }

            OptionCard {
                objectName: "removalCard"
                width: cards.width
                title: qsTr("Remove data")
                text: qsTr("Always delete data. We recommend creating a backup copy before deleting.")

                CardButtons {
                    MyButton {
                        objectName: "delete"
                        text: qsTr("Delete")
                        danger: true
                        onPressed: root.onPressedDelete()
                    }
                }
            }

            OptionCard {
                objectName: "aboutCard"
                width: cards.width
                title: qsTr("Free 2FA Authenticator app")
                text: qsTr("Our Two-Factor Authentication (2FA) program provides an additional layer of security for user authentication. In addition to the standard username and password, users are required to provide a second form of verification, such as a unique code generated by an authentication app.")

                MyText {
                    width: parent.width
                    title: qsTr("Enhanced Security: ")
                    text: qsTr("Mitigates the risk of unauthorized access by requiring a second factor beyond passwords.")
                }
                MyText {
                    width: parent.width
                    title: qsTr("Multiplatform Support: ")
                    text: qsTr("Compatible with various devices and operating systems, ensuring seamless integration across different platforms.")
                }
                MyText {
                    width: parent.width
                    title: qsTr("User-Friendly: ")
                    text: qsTr("Streamlined setup process and intuitive interface for ease of use.")
                }
                MyText {
                    width: parent.width
                    title: qsTr("Scalable: ")
                    text: qsTr("Suitable for individual users as well as enterprise-level deployment.")
                }
            }

            OptionCard {
                objectName: "moveCard"
                width: cards.width
                title: qsTr("Move to another device")
                text: qsTr("Take every account to a phone's authenticator as QR codes, or save them in a file that another app opens. Both ask for your PIN.")

                CardButtons {
                    MyButton {
                        objectName: "showCodes"
                        text: qsTr("Show QR codes")
                        onPressed: root.onPressedShowCodes()
                    }
                    MyButton {
                        objectName: "saveForApp"
                        text: qsTr("Save for another app…")
                        accent: true
                        onPressed: root.onPressedSaveForApp()
                    }
                }
            }
        }
    }

    // The dialogs once made, and how each is made.
    QtObject {
        id: made

        property PinAgainDialog pinAgain: null
        property MoveToPhoneDialog moveDialog: null
        property SaveForAppDialog saveDialog: null
    }

    Component {
        id: pinAgainMaker
        PinAgainDialog {
            objectName: "pinAgainDialog"
            parent: T.Overlay.overlay
            onConfirmed: root.onPinConfirmed()
        }
    }
    Component {
        id: moveDialogMaker
        MoveToPhoneDialog {
            objectName: "moveDialog"
            parent: T.Overlay.overlay
        }
    }
    Component {
        id: saveDialogMaker
        SaveForAppDialog {
            objectName: "saveDialog"
            parent: T.Overlay.overlay
        }
    }

    Component.onCompleted: root.fillStorageData()
}
