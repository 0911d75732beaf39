import QtQuick
import App
import TestSupport
import Looks

// The options screen scrolled through: top, the cloud card with its messages, the lock and
// removal cards, the about card, the move to another device (the PIN again, the codes, the
// choice of files) and the removal's confirmation.
MyApp {
    id: app

    property int stage: 0
    readonly property var options: app.stack.currentItem
    readonly property var stages: [
        { name: "unlock", enter: () => {
            settings.setEncodePass(crypto.setupPasswordPin("1234"))
            app.stack.currentItem.pinScreen.login("1234")
        } },
        { name: "options-top", enter: () => {
            // Twelve accounts: the move to a phone takes two codes.
            const home = app.stack.currentItem.home
            for (let i = 0; i < 12; ++i)
                home.add("JBSWY3DPEHPK3PX" + "ABCDEFGHIJKL"[i], "Brand " + i, "me" + i + "@example.com")
            app.stack.push(Qt.resolvedUrl("qrc:/App/option/OptionRoute.qml"))
        } },
        { name: "options-cloud-messages", enter: () => {
            options.page.contentY = 200
            options.cloudForm.validate()
        } },
        { name: "options-cloud-filled", enter: () => {
            const names = ["cloudPassword", "url", "access", "secret", "bucket"]
            const values = ["backup password", "s3.eu-west-1.amazonaws.com", "AKIAEXAMPLE",
                            "secret", "my-backups"]
            for (let i = 0; i < names.length; ++i)
                find(options, names[i]).controller.text = values[i]
            options.cloudForm.validate()
        } },
        { name: "options-lock-removal", enter: () => {
            options.page.contentY = 640
        } },
        { name: "options-about", enter: () => {
            options.page.contentY = options.page.contentHeight - options.page.height
        } },
        { name: "options-move-card", enter: () => {
            const card = find(options, "moveCard")
            options.page.contentY = Math.min(card.y, options.page.contentHeight - options.page.height)
        } },
        { name: "options-pin-again", enter: () => {
            options.onPressedShowCodes()
        } },
        { name: "options-move-codes", enter: () => {
            const pinAgain = find(options, "pinAgainDialog")
            find(pinAgain.contentItem, "pinAgainInput").controller.text = "1234"
            pinAgain.tryPin()
        } },
        { name: "options-move-codes-last", enter: () => {
            find(options, "moveDialog").move.next()
        } },
        { name: "options-save-choice", enter: () => {
            find(options, "moveDialog").close()
            options.onPressedSaveForApp()
            const pinAgain = find(options, "pinAgainDialog")
            find(pinAgain.contentItem, "pinAgainInput").controller.text = "1234"
            pinAgain.tryPin()
        } },
        { name: "options-delete-dialog", enter: () => {
            find(options, "saveDialog").close()
            options.onPressedDelete()
        } },
    ]

    // The object of that name under the item, popups included.
    function find(item, name) {
        if (item.objectName === name)
            return item
        const data = item.data
        const below = data !== undefined && data !== null && data.length !== undefined ? data
                    : item.children !== undefined ? item.children : []
        for (let i = 0; i < below.length; ++i) {
            const found = find(below[i], name)
            if (found)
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
