pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import App

// Normal mode: logo, title, countdown, search, options, add menu. Search mode: the search field
// and its cancel button.
Item {
    id: root

    required property bool searchMode
    required property int countdown
    required property TextController search

    signal searchStarted()
    signal searchEnded()
    signal searchEdited()
    signal optionsPressed()
    signal addManual()
    signal addScan()
    signal addScreenScan()
    signal addImageFile()
    signal addPaste()
    signal addExportFile()

    implicitHeight: 52

    // Null until the add button is first pressed.
    property Menu addMenu: null

    function openAddMenu() {
        if (root.addMenu === null)
            root.addMenu = addMenuMaker.createObject(addButton) as Menu
        root.addMenu.open()
    }

    // Puts the keyboard into the search field.
    function focusSearch() {
        searchField.forceActiveFocus()
        searchField.cursorPosition = searchField.length
    }

    Row {
        visible: !root.searchMode
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "image://bundled/logo.png"
            width: 18
            height: 18
            sourceSize.width: 36
            sourceSize.height: 36
            Accessible.ignored: true
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Tarnel Auth")
            font.pixelSize: 16
            font.bold: true
            color: Theme.current.onBackground
        }
    }

    MySearch {
        id: searchField
        objectName: "searchField"
        visible: root.searchMode
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 72
        controller: root.search
        onChange: root.searchEdited()
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "countdown"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.searchMode && root.countdown <= 30
            text: root.countdown
            font.pixelSize: 18
            font.weight: 700
            color: root.countdown > 5 ? Theme.codeBlue : Theme.red
            rightPadding: 4
            Accessible.role: Accessible.StaticText
            Accessible.name: root.countdown === 1 ? qsTr("1 second left")
                                                   : qsTr("%1 seconds left").arg(root.countdown)
        }
        MyIconButton {
            objectName: "searchButton"
            visible: !root.searchMode
            icon: Icons.search
            iconFamily: Icons.family
            accessibleName: qsTr("Search")
            onPressed: root.searchStarted()
        }
        MyIconButton {
            objectName: "optionsButton"
            visible: !root.searchMode
            icon: Icons.settings
            iconFamily: Icons.family
            accessibleName: qsTr("Options")
            onPressed: root.optionsPressed()
        }
        MyIconButton {
            id: addButton
            objectName: "addButton"
            visible: !root.searchMode
            icon: Icons.add
            iconFamily: Icons.family
            accessibleName: qsTr("Add account")
            onPressed: root.openAddMenu()
        }
        MyIconButton {
            objectName: "cancelSearchButton"
            visible: root.searchMode
            icon: Icons.cancel
            iconFamily: Icons.family
            accessibleName: qsTr("Cancel search")
            onPressed: root.searchEnded()
        }
    }

    // Made at the first press: the home screen's first frame does without it.
    Component {
        id: addMenuMaker
        Menu {
            id: addMenu
            objectName: "addMenu"
            parent: addButton
            // Opens leftwards from the button, which sits at the window's right edge.
            x: addButton.width - width
            width: 264 // the longest entry whole
            y: addButton.height
            background: RaisedSurface {
                implicitWidth: 200
                implicitHeight: addMenu.Material.menuItemHeight
                radius: 3
                elevation: 8
                color: addMenu.Material.dialogColor
            }

            IconMenuItem {
                objectName: "manual"
                glyph: Icons.edit
                text: qsTr("Add to manual")
                onTriggered: root.addManual()
            }
            IconMenuItem {
                objectName: "scan"
                glyph: Icons.qrCode
                text: qsTr("Scan QR using camera")
                onTriggered: root.addScan()
            }
            IconMenuItem {
                objectName: "screenScan"
                glyph: Icons.screenshotMonitor
                text: qsTr("Scan QR code on screen")
                onTriggered: root.addScreenScan()
            }
            IconMenuItem {
                objectName: "imageFile"
                glyph: Icons.image
                text: qsTr("Open QR image…")
                onTriggered: root.addImageFile()
            }
            IconMenuItem {
                objectName: "paste"
                glyph: Icons.contentPaste
                text: qsTr("Paste QR or link")
                onTriggered: root.addPaste()
            }
            IconMenuItem {
                objectName: "exportFile"
                glyph: Icons.moveToInbox
                text: qsTr("Import from another app…")
                onTriggered: root.addExportFile()
            }
        }
    }
}
