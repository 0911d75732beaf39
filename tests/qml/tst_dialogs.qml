import QtQuick
import QtTest
import App
import TestSupport

TestCase {
    id: testCase
    name: "Dialogs"
    when: windowShown
    visible: true
    width: 340
    height: 500

    Item {
        id: screen
        anchors.fill: parent
    }

    property var results: []
    property int confirms: 0

    function init() {
        results = []
        confirms = 0
    }

    function cleanup() {
        DialogYesNo.close(false)
        tryVerify(() => DialogYesNo.shown === null)
    }

    function openYesNo(handler) {
        DialogYesNo.show(screen, handler).then(result => { results = results.concat([result]) })
        const dialog = DialogYesNo.shown
        verify(dialog !== null)
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function test_texts() {
        const dialog = openYesNo(() => {})
        compare(dialog.title, "Do you want to continue?")
        compare(dialog.contentChildren[0].text, "Are you sure you want to delete data?")
        const cancel = findChild(dialog.footer, "cancel")
        const remove = findChild(dialog.footer, "delete")
        compare(cancel.text, "Cancel")
        compare(remove.text, "Delete")
        verify(cancel.mapToItem(null, 0, 0).x < remove.mapToItem(null, 0, 0).x)
        verify(Qt.colorEqual(remove.contentItem.color, Theme.red))
        verify(!Qt.colorEqual(cancel.contentItem.color, Theme.red))
        compare(cancel.flat, remove.flat)
    }

    // Raised with the renderer in use (offscreen: the software one, as in the program): a shadow
    // darker than the dialog's surface under each button.
    function test_buttonsAreRaised() {
        const dialog = openYesNo(() => {})
        const image = grabImage(testCase)
        const brightness = c => c.r + c.g + c.b
        for (const name of ["cancel", "delete"]) {
            const surface = findChild(dialog.footer, name).background
            const below = surface.mapToItem(testCase, surface.width / 2, surface.height + 1)
            verify(brightness(image.pixel(below.x, below.y)) < brightness(dialog.background.color),
                   `a shadow under ${name}`)
        }
    }

    function test_result_data() {
        return [
            { tag: "Cancel", close: dialog => mouseClick(findChild(dialog.footer, "cancel")) },
            { tag: "click outside", close: dialog => mouseClick(screen, 4, 4) },
            { tag: "Escape", close: dialog => keyClick(Qt.Key_Escape) },
        ]
    }

    function test_result(data) {
        const dialog = openYesNo(() => { confirms += 1 })
        data.close(dialog)
        tryCompare(testCase, "results", [false])
        compare(confirms, 0)
    }

    function test_deleteRunsTheHandlerAndStaysOpen() {
        const dialog = openYesNo(() => { confirms += 1 })
        const remove = findChild(dialog.footer, "delete")
        mouseClick(remove)
        mouseClick(remove)
        compare(confirms, 2)
        verify(dialog.opened)
        compare(results, [])
        // The handler decides when it closes, and with what.
        DialogYesNo.close(true)
        tryCompare(testCase, "results", [true])
    }

    function test_scanDialogOkClosesOnlyTheDialog() {
        const dialog = Dialogs.showDialogScanDesctop(screen)
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "QR Scaner")
        compare(dialog.contentChildren[0].text,
                "To use this feature, install the application on your IOS or Android smartphone.")
        const ok = findChild(dialog.footer, "ok")
        compare(ok.text, "OK")
        verify(ok.flat)
        const closed = createTemporaryObject(spyComponent, testCase,
                                             { target: dialog, signalName: "closed" })
        mouseClick(ok)
        tryCompare(closed, "count", 1)
        verify(screen.visible)
    }

    function test_scanDialogClosesOnAClickOutside() {
        const dialog = Dialogs.showDialogScanDesctop(screen)
        tryCompare(dialog, "opened", true)
        const closed = createTemporaryObject(spyComponent, testCase,
                                             { target: dialog, signalName: "closed" })
        mouseClick(screen, 4, 4)
        tryCompare(closed, "count", 1)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
