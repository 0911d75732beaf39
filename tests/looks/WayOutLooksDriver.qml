import QtQuick
import App
import TestSupport
import Looks

// The way out: a card's menu, the PIN asked again (and refused), an account's QR code, the move
// to a phone in pages, the choice of forms for another app with its messages, and the plain
// form's confirmation.
MyApp {
    id: app

    property int stage: 0
    readonly property var brands: ["GitHub", "Google", "Microsoft", "Amazon", "Dropbox", "Slack",
        "Discord", "Twitter", "Facebook", "Apple", "stripe", "Unknown Bank", "Café Crème"]
    property var home: null
    property var options: null
    readonly property var stages: [
        { name: "unlock", enter: () => {
            settings.setEncodePass(crypto.setupPasswordPin("1234"))
            app.stack.currentItem.pinScreen.login("1234")
        } },
        { name: "wayout-home", enter: () => {
            app.home = app.stack.currentItem
            for (let i = 0; i < brands.length; ++i)
                app.home.home.add("JBSWY3DPEHPK3PX" + "ABCDEFGHIJKLM"[i], brands[i], "me" + i + "@example.com")
        } },
        { name: "wayout-card-menu", enter: () => {
            const list = app.find(app.home, "accountList")
            list.forceActiveFocus()
            list.currentIndex = 0
            const card = list.itemAtIndex(0)
            app.home.openCardMenu(card, card.accountId, 16, card.height / 2)
        } },
        { name: "wayout-pin-wrong", enter: () => {
            app.home.cardMenu.close()
            app.home.askQrCode(app.home.menuAccountId)
            app.pinInput(app.home.pinAgain).controller.text = "0000"
            app.home.pinAgain.tryPin()
        } },
        { name: "wayout-qr", enter: () => {
            app.pinInput(app.home.pinAgain).controller.text = "1234"
            app.home.pinAgain.tryPin()
        } },
        { name: "wayout-move-card", enter: () => {
            app.home.qrDialog.close()
            // At once (StackView.Immediate), so the page can scroll to its last card.
            app.stack.push(Qt.resolvedUrl("qrc:/App/option/OptionRoute.qml"), {}, 1)
            app.options = app.stack.currentItem
            options.page.contentY = options.page.contentHeight - options.page.height
        } },
        { name: "wayout-pager", enter: () => {
            app.confirmed()
            options.madeMoveDialog().showCodes()
            options.moveDialog.move.next()
        } },
        { name: "wayout-save-choice", enter: () => {
            options.moveDialog.close()
            app.confirmed()
            options.madeSaveDialog().begin()
        } },
        { name: "wayout-save-errors", enter: () => {
            app.find(options.saveDialog.contentItem, "aegisPassword").controller.text = "short"
            app.find(options.saveDialog.contentItem, "aegisRetry").controller.text = "other"
            options.saveDialog.trySave()
        } },
        { name: "wayout-plain-confirmation", enter: () => {
            app.find(options.saveDialog.contentItem, "plainChoice").checked = true
            options.saveDialog.trySave()
        } },
    ]

    // The PIN typed again, as the dialog would take it.
    function confirmed() {
        options.madePinAgain().ask()
        app.pinInput(options.pinAgain).controller.text = "1234"
        options.pinAgain.tryPin()
    }

    function pinInput(dialog: QtObject): QtObject {
        return app.find(dialog.contentItem, "pinAgainInput")
    }

    // The object of that name under the item, popups included.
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
