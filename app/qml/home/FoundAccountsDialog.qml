pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import App

// The accounts that QR codes or an export hold, each with a check box; those that cannot be
// stored are greyed with the reason.
Dialog {
    id: root

    required property QrAccountList accounts

    // "Add": the page stores the chosen ones; the dialog closes either way, the notice tells
    // the outcome.
    signal addPressed()

    title: qsTr("Accounts found")
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(parent ? parent.width - 24 : 320, 360)
    background: Rectangle {
        radius: 8
        color: Theme.current.onSecondary
    }

    onOpened: {
        list.currentIndex = 0
        list.forceActiveFocus()
    }

    ListView {
        id: list
        objectName: "foundList"
        width: root.availableWidth
        implicitHeight: Math.min(contentHeight, 280)
        clip: true
        model: root.accounts
        activeFocusOnTab: true
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds

        delegate: CheckDelegate {
            id: row

            required property int index
            required property string issuer
            required property string account
            required property bool storable
            required property string reason
            required property bool chosen

            objectName: "found-" + index
            width: list.width
            // A refused row stays reachable by keyboard, to be read, but cannot be ticked.
            checkable: storable
            opacity: storable ? 1 : 0.5
            checked: chosen
            focus: ListView.isCurrentItem
            highlighted: ListView.isCurrentItem && list.activeFocus
            // Drawn by the content below; the style places the box at the right edge only for
            // a delegate with a text.
            text: issuer !== "" && account !== "" ? issuer + ", " + account
                : issuer !== "" || account !== "" ? issuer + account
                : qsTr("Account without a name")
            onToggled: root.accounts.setChosen(index, checked)
            Accessible.name: text
            Accessible.description: reason

            contentItem: Column {
                rightPadding: row.indicator.width + row.spacing

                Text {
                    width: parent.width - parent.rightPadding
                    textFormat: Text.PlainText
                    text: row.issuer !== "" || row.account !== "" ? row.issuer : row.text
                    visible: text !== ""
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.current.onSurface
                }
                Text {
                    width: parent.width - parent.rightPadding
                    textFormat: Text.PlainText
                    text: row.account
                    visible: text !== ""
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: Theme.current.onSurface
                }
                Text {
                    width: parent.width - parent.rightPadding
                    textFormat: Text.PlainText
                    text: row.reason
                    visible: !row.storable
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Theme.red
                }
            }
        }
    }

    header: Column {
        DialogTitle {
            width: root.width
            text: root.title
        }
        Row {
            visible: root.accounts.storableCount > 1
            leftPadding: 16
            spacing: 8

            MyButton {
                objectName: "selectAllButton"
                text: qsTr("Select all")
                enabled: root.accounts.chosenCount < root.accounts.storableCount
                onPressed: root.accounts.setAllChosen(true)
            }
            MyButton {
                objectName: "selectNoneButton"
                text: qsTr("Select none")
                enabled: root.accounts.chosenCount > 0
                onPressed: root.accounts.setAllChosen(false)
            }
        }
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        spacing: 8
        rightPadding: 16
        bottomPadding: 12

        MyButton {
            objectName: "addChosenButton"
            text: root.accounts.chosenCount === 1 ? qsTr("Add 1 account")
                : root.accounts.chosenCount > 1 ? qsTr("Add %1 accounts").arg(root.accounts.chosenCount)
                : qsTr("Add")
            accent: true
            enabled: root.accounts.chosenCount > 0
            onPressed: {
                root.addPressed()
                root.close()
            }
        }
        MyButton {
            objectName: "closeButton"
            text: qsTr("Close")
            onPressed: root.close()
        }
    }
}
