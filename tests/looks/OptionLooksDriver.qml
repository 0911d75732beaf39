import QtQuick
import App
import TestSupport
import Looks

// The options screen scrolled through: top, the cloud card with its messages, the lock and
// removal cards, the about card, and the removal's confirmation.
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
        { name: "options-delete-dialog", enter: () => {
            options.onPressedDelete()
        } },
    ]

    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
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
