import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import App

// The accounts with their current codes, the countdown, search by issuer, adding by hand and
// removing by a swipe.
Item {
    id: root
    objectName: "homePage"

    property bool searchMode: false
    readonly property HomeScreen home: home
    readonly property alias addDialog: addDialog

    function refreshList() {
        home.model.searchText = searchController.text
    }

    function onPressedAdd(): bool {
        return home.add(addSecret.text, addSource.text, addAccount.text)
    }

    HomeScreen {
        id: home
    }
    // Nothing of ours runs while the window is hidden or another screen covers this one.
    Binding {
        target: home.model
        property: "active"
        value: root.visible && (root.Window.window === null || root.Window.window.visible)
        when: home.model !== null
    }
    UI {
        id: ui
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
        width: root.width
        searchMode: root.searchMode
        countdown: home.model ? home.model.countdown : 31
        search: searchController
        onSearchStarted: {
            root.searchMode = true
            root.refreshList()
        }
        onSearchEnded: {
            root.searchMode = false
            searchController.text = ""
            root.refreshList()
        }
        onSearchEdited: root.refreshList()
        onOptionsPressed: root.StackView.view.push(Qt.resolvedUrl("../option/OptionRoute.qml"))
        onAddManual: addDialog.open()
        onAddScan: Dialogs.showDialogScanDesctop(root)
    }

    Text {
        objectName: "emptyText"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: home.model !== null && home.model.empty
        text: "The list is empty"
        color: Theme.current.onBackground
    }

    ListView {
        id: list
        objectName: "accountList"
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        visible: home.model !== null && !home.model.empty
        model: home.model
        spacing: 6
        clip: true
        delegate: SwipeToRemove {
            id: delegate

            required property int index
            required property string accountId
            required property string issuer
            required property string account
            required property string code

            objectName: "card-" + accountId
            width: list.width
            onRemoved: home.remove(accountId)

            AccountCard {
                anchors.fill: parent
                issuer: delegate.issuer
                account: delegate.account
                code: delegate.code
                countdown: home.model.countdown
                icon: ui.selectIcons(delegate.issuer)
                onCopy: home.copy(delegate.index)
            }
        }
    }

    AddAccountDialog {
        id: addDialog
        objectName: "addDialog"
        parent: Overlay.overlay
        secret: addSecret
        source: addSource
        account: addAccount
        ui: ui
        addHandler: root.onPressedAdd
    }
}
