import QtQuick
import App
import TestSupport
import Looks

// The home screen with a dozen well-known brands, with the line that the clock may be off, then
// the add dialog, the accounts of a phone's export and of another app's export file, and the
// password an encrypted one asks for.
MyApp {
    id: app

    property int stage: 0
    readonly property var brands: ["GitHub", "Google", "Microsoft", "Amazon", "Dropbox", "Slack",
        "Discord", "Twitter", "Facebook", "Apple", "stripe", "Unknown Bank"]
    readonly property var stages: [
        { name: "home-list", enter: () => {
            settings.setEncodePass(crypto.setupPasswordPin("1234"))
            app.stack.currentItem.pinScreen.login("1234")
        } },
        { name: "home-list-filled", enter: () => {
            const home = app.stack.currentItem.home
            for (let i = 0; i < brands.length; ++i)
                home.add("JBSWY3DPEHPK3PX" + "ABCDEFGHIJKL"[i], brands[i], "me" + i + "@example.com")
        } },
        { name: "home-clock-off", enter: () => Looks.setClockSynchronised(false) },
        { name: "home-clock-behind", enter: () => Looks.reportServerOffset(47) },
        { name: "home-focus", enter: () => {
            Looks.setClockSynchronised(true)
            const page = app.stack.currentItem
            const list = app.find(page, "accountList")
            list.forceActiveFocus()
            list.currentIndex = 1
        } },
        { name: "home-add-menu", enter: () => {
            app.find(app.stack.currentItem, "titleBar").openAddMenu()
        } },
        { name: "home-add", enter: () => {
            app.find(app.stack.currentItem, "titleBar").addMenu.close()
            app.stack.currentItem.openAddDialog()
            // Stored before the export below lists it again.
            app.stack.currentItem.home.add("JBSWY3DPEHPK3PXP", "Example", "alice@example.com")
        } },
        { name: "home-found-accounts", enter: () => {
            app.stack.currentItem.addDialog.close()
            // A phone's export of three accounts, one of them SHA-256.
            Looks.putOnClipboard("otpauth-migration://offline?data=Ci4KCkhlbGxvId6tvu8SEWFsaWNlQGV4YW1wbGUuY29tGgdFeGFtcGxlIAEoATACChkKBQECAwQFEghCYW5rOmJvYhoAIAIoATACChoKBRAgMEBQEgVjYXJvbBoETWFpbCABKAEwAhABGAEgACgH")
            app.stack.currentItem.qrImport.paste()
        } },
        { name: "home-export-list", enter: () => {
            app.closeFound()
            app.stack.currentItem.qrImport.openExport(Qt.resolvedUrl("../imports/fixtures/links.txt"))
        } },
        { name: "home-export-password", enter: () => {
            app.closeFound()
            app.stack.currentItem.qrImport.openExport(
                Qt.resolvedUrl("../imports/fixtures/aegis-encrypted.json"))
        } },
        { name: "home-export-password-wrong", enter: () => {
            app.stack.currentItem.qrImport.unlockExport("not the password")
        } },
    ]

    // The object of that name under the item, popups included.
    // The page makes its dialogs on first use: one never opened is not there to close.
    function closeFound() {
        const found = app.stack.currentItem.foundDialog
        if (found !== null)
            found.close()
    }

    function find(item: QtObject, name: string): QtObject {
        if (item.objectName === name)
            return item
        const below = item.data !== undefined ? item.data : []
        for (let i = 0; i < below.length; ++i) {
            const found = app.find(below[i], name)
            if (found !== null)
                return found
        }
        return null
    }

    MyLocalStorage {
        id: settings
    }
    Crypto {
        id: crypto
    }

    Component.onCompleted: pace.start()

    Timer {
        id: pace
        interval: 900
        repeat: true
        // Each stage is entered, then drawn at the next beat; the first only unlocks.
        onTriggered: {
            if (app.stage > 1 && !Looks.shoot(app, app.stages[app.stage - 1].name, undefined)) {
                Qt.exit(1)
                return
            }
            if (app.stage === app.stages.length) {
                stop()
                Qt.exit(0)
                return
            }
            app.stages[app.stage].enter()
            app.stage += 1
        }
    }
}
