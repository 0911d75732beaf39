pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import App

// The accounts with their current codes, the countdown, search by issuer, adding by hand and
// removing by a swipe.
Item {
    id: root
    objectName: "homePage"

    property bool searchMode: false
    readonly property HomeScreen home: home
    readonly property QrImport qrImport: qrImport
    // Each dialog is made the first time it is needed, so that unlocking waits for none of
    // them: null until then.
    readonly property alias addDialog: made.addDialog
    readonly property alias passwordDialog: made.passwordDialog
    readonly property alias foundDialog: made.foundDialog
    readonly property alias cardMenu: made.cardMenu
    readonly property alias pinAgain: made.pinAgain
    readonly property alias qrDialog: made.qrDialog
    // The account whose menu is open, then whose code waits for the PIN.
    property string menuAccountId: ""

    function refreshList() {
        home.model.searchText = searchController.text
    }

    function openAddDialog() {
        root.madeAddDialog().open()
    }

    function openAddFilled(secret: string, issuer: string, account: string) {
        root.madeAddDialog().openFilled(secret, issuer, account)
    }

    function madeAddDialog(): AddAccountDialog {
        if (made.addDialog === null)
            made.addDialog = addDialogMaker.createObject(root) as AddAccountDialog
        return made.addDialog
    }

    function madePasswordDialog(): ExportPasswordDialog {
        if (made.passwordDialog === null)
            made.passwordDialog = passwordDialogMaker.createObject(root) as ExportPasswordDialog
        return made.passwordDialog
    }

    function madeFoundDialog(): FoundAccountsDialog {
        if (made.foundDialog === null)
            made.foundDialog = foundDialogMaker.createObject(root) as FoundAccountsDialog
        return made.foundDialog
    }

    function madeQrDialog(): AccountQrDialog {
        if (made.qrDialog === null)
            made.qrDialog = qrDialogMaker.createObject(root) as AccountQrDialog
        return made.qrDialog
    }

    function madePinAgain(): PinAgainDialog {
        if (made.pinAgain === null)
            made.pinAgain = pinAgainMaker.createObject(root) as PinAgainDialog
        return made.pinAgain
    }

    function openImageDialog() {
        if (made.imageDialog === null)
            made.imageDialog = imageDialogMaker.createObject(root) as FileDialogWindow
        made.imageDialog.open()
    }

    function openExportDialog() {
        if (made.exportDialog === null)
            made.exportDialog = exportDialogMaker.createObject(root) as FileDialogWindow
        made.exportDialog.open()
    }

    function onPressedAdd(): bool {
        return home.add(addSecret.text, addSource.text, addAccount.text)
    }

    function startSearch(text: string) {
        root.searchMode = true
        searchController.text = text
        root.refreshList()
        titleBar.focusSearch()
    }

    function endSearch() {
        root.searchMode = false
        searchController.text = ""
        root.refreshList()
        root.forceActiveFocus()
    }

    // The six digits in two groups of three, as a screen reader should say them. The argument
    // has no type: qmllint 6.4 reads uninitialised memory, and may crash, on a method called on
    // a typed string argument.
    function spokenCode(code): string {
        return code.slice(0, 3) + " " + code.slice(3)
    }

    // The card's menu, at the pointer or, from the keyboard, over the card's start.
    function openCardMenu(card: Item, accountId: string, x: real, y: real) {
        root.menuAccountId = accountId
        if (made.cardMenu === null)
            made.cardMenu = cardMenuMaker.createObject(root) as Menu
        made.cardMenu.popup(card, x, y)
        // Enter takes the first entry at once.
        made.cardMenu.currentIndex = 0
    }

    // The PIN first, each time; a running cloud transfer refuses it at once.
    function askQrCode(accountId: string) {
        if (!root.madeQrDialog().mayStart())
            return
        root.menuAccountId = accountId
        root.madePinAgain().ask()
    }

    // One pass over the pattern, so that a "%2" in a name stays as it was typed.
    function spokenCard(issuer: string, account: string, code: string): string {
        const parts = [issuer, account, spokenCode(code)]
        return qsTr("%1, %2, code %3").replace(/%([1-3])/g, (marker, n) => parts[n - 1])
    }

    // Keys reach the page when nothing inside takes them: typing a letter searches.
    focus: true
    StackView.onActivated: root.forceActiveFocus()
    Keys.onPressed: event => {
        const plain = (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) === 0
        const letter = event.text.length === 1 &&
                       (event.text.toLowerCase() !== event.text.toUpperCase() || /[0-9]/.test(event.text))
        if (!root.searchMode && plain && letter) {
            root.startSearch(event.text)
            event.accepted = true
        }
    }

    // While the page is on view and no dialog is open.
    readonly property bool takesShortcuts: root.visible && !root.isOpen(made.addDialog) &&
                                           !root.isOpen(made.foundDialog) &&
                                           !root.isOpen(made.passwordDialog) &&
                                           !root.isOpen(made.cardMenu) &&
                                           !root.isOpen(made.pinAgain) &&
                                           !root.isOpen(made.qrDialog)

    function isOpen(popup: Popup): bool {
        return popup !== null && popup.opened
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: root.takesShortcuts && !root.searchMode
        onActivated: root.startSearch("")
    }
    Shortcut {
        sequence: "Escape"
        enabled: root.takesShortcuts && root.searchMode
        onActivated: root.endSearch()
    }
    Shortcut {
        sequence: "Ctrl+N"
        enabled: root.takesShortcuts
        onActivated: root.openAddDialog()
    }
    Shortcut {
        // StandardKey, a value type that QtQuick exports, is unknown to qmllint 6.4.
        sequences: [StandardKey.Paste] // qmllint disable unqualified
        enabled: root.takesShortcuts && !root.searchMode
        onActivated: qrImport.paste()
    }

    HomeScreen {
        id: home
    }
    // Nothing of ours runs while the window is hidden or another screen covers this one.
    Binding {
        target: home.model
        property: "active"
        value: root.onView
        when: home.model !== null
    }
    QrImport {
        id: qrImport
        // A file or link from another start shows once the page is on view.
        takesHandOvers: root.StackView.status === StackView.Active
        onAccountFound: (secret, issuer, account) => root.openAddFilled(secret, issuer, account)
        onListFound: {
            if (made.passwordDialog !== null)
                made.passwordDialog.close()
            root.madeFoundDialog().open()
        }
        onPasswordNeeded: (format, wrong) => root.madePasswordDialog().ask(format, wrong)
        onBusyChanged: {
            // A reading that ended without a list (a notice said why) closes the password step.
            const dialog = made.passwordDialog
            if (!busy && dialog !== null && dialog.opened && !dialog.asking)
                dialog.close()
        }
    }
    // Locked: the root replaces this page; nothing typed here waits for that.
    Connections {
        target: Session
        function onLocked() {
            if (made.addDialog !== null) {
                made.addDialog.close()
                made.addDialog.empty()
            }
            searchController.text = ""
        }
    }
    TextController {
        id: searchController
    }
    TextController {
        id: addSecret
    }
    TextController {
        id: addSource
    }
    TextController {
        id: addAccount
    }

    HomeTitleBar {
        id: titleBar
        objectName: "titleBar"
        width: root.width
        searchMode: root.searchMode
        countdown: home.model ? home.model.countdown : UI.beforeFirstTick
        search: searchController
        onSearchStarted: root.startSearch("")
        onSearchEnded: root.endSearch()
        onSearchEdited: root.refreshList()
        onOptionsPressed: root.StackView.view.push(Qt.resolvedUrl("../option/OptionRoute.qml"))
        onAddManual: root.openAddDialog()
        onAddScan: Dialogs.showDialogScanDesctop(root)
        onAddScreenScan: qrImport.scanScreen(root.Window.window)
        onAddImageFile: root.openImageDialog()
        onAddPaste: qrImport.paste()
        onAddExportFile: root.openExportDialog()
    }

    // One quiet line while the clock may be off, since codes made on it may be refused.
    Text {
        id: clockLine
        objectName: "clockWarning"
        anchors.top: titleBar.bottom
        x: 12
        width: root.width - 24
        visible: text.length > 0
        textFormat: Text.PlainText
        text: ClockWarning.text
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.current.onBackground
        opacity: 0.75
        Accessible.role: Accessible.StaticText
        Accessible.name: clockLine.text
    }
    // The system's word on the clock is asked for again each time the page comes into view.
    // Made out of sight for a stack that holds it not yet, it counts as on view: shown, it
    // goes on from there as if it had been in view since it was made.
    readonly property bool onView: (root.visible ||
                                    (root.StackView.view === null && root.parent !== null)) &&
                                   (root.Window.window === null || root.Window.window.visible)
    onOnViewChanged: {
        if (root.onView)
            ClockWarning.refresh()
    }

    Text {
        objectName: "emptyText"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: home.model !== null && home.model.empty
        text: qsTr("The list is empty")
        color: Theme.current.onBackground
    }

    ListView {
        id: list
        objectName: "accountList"
        anchors.top: clockLine.visible ? clockLine.bottom : titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        visible: home.model !== null && !home.model.empty
        model: home.model
        spacing: 6
        clip: true
        // Tab reaches the list; the arrow keys move between its cards.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        onActiveFocusChanged: {
            if (activeFocus && currentIndex < 0 && count > 0)
                currentIndex = 0
        }
        // A card that leaves (removed, or hidden by the search) fades while the cards after it
        // close the gap.
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 150 }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 150 }
        }
        delegate: SwipeToRemove {
            id: delegate

            required property int index
            required property string accountId
            required property string issuer
            required property string account
            required property string code

            objectName: "card-" + accountId
            width: list.width
            focus: ListView.isCurrentItem
            onRemoved: home.remove(accountId)
            onClicked: {
                if (card.isOnCode(delegate.mapToItem(card, delegate.pressX, delegate.pressY)))
                    home.copy(delegate.index)
            }

            // One item for screen readers: the seconds left are its description, so the card is
            // not read again every second.
            Accessible.role: Accessible.ListItem
            Accessible.name: root.spokenCard(issuer, account, code)
            Accessible.description: qsTr("%1 seconds left").arg(home.model.countdown)
            Accessible.onPressAction: home.copy(delegate.index)

            // As the pointer does: Enter or Space copies, Delete removes as the swipe does.
            Keys.onReturnPressed: home.copy(delegate.index)
            Keys.onEnterPressed: home.copy(delegate.index)
            Keys.onSpacePressed: home.copy(delegate.index)
            Keys.onDeletePressed: home.remove(delegate.accountId)
            // The menu key and Shift+F10 open the card's menu, as a right click does.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Menu ||
                    (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    root.openCardMenu(delegate, delegate.accountId, 16, delegate.height / 2)
                    event.accepted = true
                }
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: eventPoint => root.openCardMenu(delegate, delegate.accountId,
                                                          eventPoint.position.x,
                                                          eventPoint.position.y)
            }

            AccountCard {
                id: card
                anchors.fill: parent
                issuer: delegate.issuer
                account: delegate.account
                code: delegate.code
                countdown: home.model.countdown
                icon: UI.selectIcons(delegate.issuer)
            }
        }
    }

    // A file dropped on the window is read as an export of another app.
    DropArea {
        objectName: "exportDrop"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (drop.hasUrls && drop.urls.length > 0) {
                drop.accept(Qt.CopyAction)
                qrImport.openExport(drop.urls[0])
            }
        }
    }

    // The dialogs once made, and how each is made.
    QtObject {
        id: made

        property AddAccountDialog addDialog: null
        property ExportPasswordDialog passwordDialog: null
        property FoundAccountsDialog foundDialog: null
        property Menu cardMenu: null
        property PinAgainDialog pinAgain: null
        property AccountQrDialog qrDialog: null
        property FileDialogWindow imageDialog: null
        property FileDialogWindow exportDialog: null
    }

    Component {
        id: addDialogMaker
        AddAccountDialog {
            id: addDialog
            objectName: "addDialog"
            parent: T.Overlay.overlay
            secret: addSecret
            source: addSource
            account: addAccount
            linkFields: qrImport.linkFields
            // Only an account that reached the disk closes the dialog.
            onAddPressed: {
                if (root.onPressedAdd())
                    addDialog.closeAdded()
            }
        }
    }

    Component {
        id: passwordDialogMaker
        ExportPasswordDialog {
            id: passwordDialog
            objectName: "passwordDialog"
            parent: T.Overlay.overlay
            busy: qrImport.busy
            onOpenPressed: password => {
                passwordDialog.asking = false
                qrImport.unlockExport(password)
            }
            onCancelled: qrImport.cancelExport()
        }
    }

    Component {
        id: foundDialogMaker
        FoundAccountsDialog {
            objectName: "foundDialog"
            parent: T.Overlay.overlay
            accounts: qrImport.found
            onAddPressed: qrImport.addChosen()
        }
    }

    Component {
        id: cardMenuMaker
        Menu {
            id: cardMenu
            objectName: "cardMenu"
            width: 220
            background: RaisedSurface {
                implicitWidth: 200
                implicitHeight: cardMenu.Material.menuItemHeight
                radius: 3
                elevation: 8
                color: cardMenu.Material.dialogColor
            }

            IconMenuItem {
                objectName: "showQrCode"
                glyph: Icons.qrCode
                text: qsTr("Show QR code")
                onTriggered: root.askQrCode(root.menuAccountId)
            }
        }
    }

    Component {
        id: pinAgainMaker
        PinAgainDialog {
            objectName: "pinAgainDialog"
            parent: T.Overlay.overlay
            onConfirmed: root.madeQrDialog().showAccount(root.menuAccountId)
        }
    }

    Component {
        id: qrDialogMaker
        AccountQrDialog {
            objectName: "qrDialog"
            parent: T.Overlay.overlay
            // Back to the card it came from.
            onClosed: list.forceActiveFocus()
        }
    }

    Component {
        id: imageDialogMaker
        FileDialogWindow {
            objectName: "imageDialog"
            title: qsTr("Open QR image")
            nameFilters: qrImport.imageFilters
            onAccepted: file => qrImport.openImage(file)
        }
    }
    Component {
        id: exportDialogMaker
        FileDialogWindow {
            objectName: "exportDialog"
            title: qsTr("Import from another app")
            nameFilters: [qsTr("All files (*)")]
            onAccepted: file => qrImport.openExport(file)
        }
    }
}
