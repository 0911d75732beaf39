import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

// Accounts that come from QR codes and links: the clipboard, image files and the add dialog's
// "Secret" field.
TestCase {
    id: testCase
    name: "QrImport"
    when: windowShown
    visible: true
    width: 340
    height: 500

    Component {
        id: stackComponent
        StackView {
            width: 340
            height: 500
            initialItem: MyHomePage {}
        }
    }

    property var page: null
    readonly property string link: "otpauth://totp/Example:alice@example.com?secret=JBSWY3DPEHPK3PXP&issuer=Example"
    // An export of three accounts: Example / alice@example.com (secret "Hello!" DEADBEEF, i.e.
    // JBSWY3DPEHPK3PXP), Bank / bob with SHA-256 (refused), Mail / carol (CAQDAQCQ).
    readonly property string migration: "otpauth-migration://offline?data=Ci4KCkhlbGxvId6tvu8SEWFsaWNlQGV4YW1wbGUuY29tGgdFeGFtcGxlIAEoATACChkKBQECAwQFEghCYW5rOmJvYhoAIAIoATACChoKBRAgMEBQEgVjYXJvbBoETWFpbCABKAEwAhABGAEgACgH"

    // One export split over two codes: Example / alice@example.com, then Mail / carol.
    readonly property var splitExport: [
        "otpauth-migration://offline?data=Ci4KCkhlbGxvId6tvu8SEWFsaWNlQGV4YW1wbGUuY29tGgdFeGFtcGxlIAEoATACEAEYAiAAKJIh",
        "otpauth-migration://offline?data=ChoKBRAgMEBQEgVjYXJvbBoETWFpbCABKAEwAhABGAIgASiSIQ%3D%3D",
    ]

    function init() {
        PasswordSingleton.password = "1234"
        TestHost.clockMicros = 1797329220 * 1000000
        const stack = createTemporaryObject(stackComponent, testCase)
        page = stack.currentItem
        tryVerify(() => page.home.model !== null)
        // The list's first reading of the folder waits for the next turn of the event loop:
        // accounts added before it would come in the folder's order, not in the order added.
        TestHost.runQueued()
    }

    // A dialog of the page once it is made: the page makes each on first use.
    function madeDialog(name) {
        tryVerify(() => findChild(page, name) !== null, 5000, name + " was never made")
        return findChild(page, name)
    }

    function isOpen(name) {
        const dialog = findChild(page, name)
        return dialog !== null && dialog.opened
    }

    function cleanup() {
        for (const dialog of [page.addDialog, findChild(page, "foundDialog")]) {
            if (dialog !== null)
                dialog.close()
        }
        TestHost.setClipboard("")
        while (page.home.model.rowCount() > 0)
            page.home.remove(page.home.model.data(page.home.model.index(0, 0), 257))
    }

    function field(name) {
        return findChild(page.addDialog.contentItem, name)
    }

    function lastNotice() {
        return TestHost.notices[TestHost.notices.length - 1]
    }

    function cards() {
        const model = page.home.model
        const found = []
        for (let i = 0; i < model.rowCount(); ++i)
            found.push(model.data(model.index(i, 0), 258) + "/" + model.data(model.index(i, 0), 259))
        return found
    }

    function test_menuEntriesFollowTheOriginalTwo() {
        mouseClick(findChild(page, "addButton"))
        const menu = findChild(page, "addMenu")
        tryCompare(menu, "opened", true)
        const texts = []
        for (let i = 0; i < menu.count; ++i)
            texts.push(menu.itemAt(i).text)
        compare(texts, ["Add to manual", "Scan QR using camera", "Scan QR code on screen",
                        "Open QR image…", "Paste QR or link", "Import from another app…"])
        menu.close()
    }

    // One account opens the add dialog filled in, its icon that of the issuer; "Add" stores it.
    function test_pastedQrCodeFillsTheAddDialog_data() {
        return [
            { tag: "picture", picture: true },
            { tag: "link text", picture: false },
            // The same names once a reordering mark and a line break are dropped.
            { tag: "picture, names with an override and a line break", picture: true,
              link: "otpauth://totp/%E2%80%AEExample:alice%0A@example.com?secret=JBSWY3DPEHPK3PXP" },
            { tag: "link text, names with an isolate and a line separator", picture: false,
              link: "otpauth://totp/Exam%E2%81%A6ple:alice@exa%E2%80%A8mple.com?secret=JBSWY3DPEHPK3PXP" },
        ]
    }

    function test_pastedQrCodeFillsTheAddDialog(data) {
        const pasted = data.link !== undefined ? data.link : link
        if (data.picture)
            TestHost.setClipboardQr(pasted)
        else
            TestHost.setClipboard(pasted)
        mouseClick(findChild(page, "addButton"))
        const menu = findChild(page, "addMenu")
        tryCompare(menu, "opened", true)
        mouseClick(findChild(menu.contentItem, "paste"))
        tryCompare(madeDialog("addDialog"), "opened", true)
        compare(field("secretInput").controller.text, "JBSWY3DPEHPK3PXP")
        compare(field("sourceInput").controller.text, "Example")
        compare(field("accountInput").controller.text, "alice@example.com")
        compare(page.addDialog.sourceIcon.text, UI.selectIcons("Example").text)
        mouseClick(findChild(page.addDialog.footer, "addButton"))
        tryCompare(page.addDialog, "visible", false)
        compare(lastNotice(), "Account added successfully")
        tryCompare(page.home.model, "empty", false)
        compare(cards(), ["Example/alice@example.com"])
        compare(TestHost.accountFiles().length, 1)
    }

    function test_pastingALinkIntoTheSecretFieldFillsEveryField() {
        page.openAddDialog()
        tryCompare(madeDialog("addDialog"), "opened", true)
        compare(page.addDialog.sourceIcon.text, UI.selectIcons("").text)
        const secret = field("secretInput")
        secret.field.forceActiveFocus()
        TestHost.setClipboard("otpauth://totp/GitHub:me?secret=jbsw%20y3dp%20ehpk%203pxp")
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(secret.controller.text, "jbswy3dpehpk3pxp")
        compare(field("sourceInput").controller.text, "GitHub")
        compare(field("accountInput").controller.text, "me")
        compare(page.addDialog.sourceIcon.text, UI.selectIcons("GitHub").text)

        // What cannot be stored is said, and the field keeps what was pasted.
        secret.controller.text = ""
        TestHost.setClipboard("otpauth://totp/Bank:me?secret=JBSWY3DPEHPK3PXP&digits=8")
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(lastNotice(), "8-digit codes are not supported, only 6-digit")
        compare(field("sourceInput").controller.text, "GitHub")
    }

    // An export pasted into "Secret" fills nothing: the add menu's paste lists its accounts.
    function test_pastingAnExportIntoTheSecretFieldPointsToThePasteEntry() {
        page.openAddDialog()
        tryCompare(madeDialog("addDialog"), "opened", true)
        const secret = field("secretInput")
        secret.field.forceActiveFocus()
        TestHost.setClipboard(migration)
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(lastNotice(), "This is an export of several accounts: use \"Paste QR or link\"")
        compare(field("sourceInput").controller.text, "")
        compare(field("accountInput").controller.text, "")
        verify(!isOpen("foundDialog"))
    }

    function foundNames() {
        const list = findChild(madeDialog("foundDialog").contentItem, "foundList")
        const names = []
        for (let i = 0; i < list.count; ++i) {
            tryVerify(() => list.itemAtIndex(i) !== null)
            names.push(list.itemAtIndex(i).Accessible.name)
        }
        return names
    }

    // The codes of one export, pasted one after the other, whichever comes first, fill one list;
    // until the last is in, the user hears that more are to come.
    function test_theCodesOfASplitExportFillOneList_data() {
        return [
            { tag: "in order", first: 0, second: 1 },
            { tag: "last first", first: 1, second: 0 },
        ]
    }

    function test_theCodesOfASplitExportFillOneList(data) {
        TestHost.setClipboard(splitExport[data.first])
        page.qrImport.paste()
        const dialog = madeDialog("foundDialog")
        tryCompare(dialog, "opened", true)
        compare(foundNames(), [data.first === 0 ? "Example, alice@example.com" : "Mail, carol"])
        compare(lastNotice(), "Code " + (data.first + 1) + " of 2: scan the next one too")
        dialog.close()
        tryCompare(dialog, "visible", false)

        const before = TestHost.notices.length
        TestHost.setClipboardQr(splitExport[data.second])
        page.qrImport.paste()
        tryCompare(dialog, "opened", true)
        tryCompare(findChild(dialog.contentItem, "foundList"), "count", 2)
        compare(foundNames(), ["Example, alice@example.com", "Mail, carol"])
        compare(TestHost.notices.slice(before).filter(n => n.indexOf("scan the next") >= 0), [])
        mouseClick(findChild(dialog.footer, "addChosenButton"))
        tryCompare(dialog, "visible", false)
        compare(lastNotice(), "Import completed successfully!")
        tryVerify(() => cards().length === 2)
    }

    // A picture that is refused, at once, leaves the next import working.
    function test_aRefusedPictureLeavesTheNextImportWorking_data() {
        return [
            { tag: "drawing of a FIFO", svg: true, fifo: "drawn" },
            { tag: "FIFO", svg: false, fifo: "picked" },
        ]
    }

    function test_aRefusedPictureLeavesTheNextImportWorking(data) {
        const fifo = TestHost.makeFifo(data.fifo)
        verify(fifo !== "")
        const refused = data.svg
            ? TestHost.writeTextFile("code.png", "<svg xmlns='http://www.w3.org/2000/svg' " +
                                     "xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100'>" +
                                     "<image width='100' height='100' xlink:href='" + fifo + "'/></svg>")
            : "file://" + fifo
        let before = TestHost.notices.length
        page.qrImport.openImage(refused)
        tryVerify(() => TestHost.notices.length > before)
        compare(lastNotice(), "The image cannot be read")
        verify(!page.qrImport.busy)

        TestHost.setClipboardQr(link)
        page.qrImport.paste()
        tryCompare(madeDialog("addDialog"), "opened", true)
        compare(field("sourceInput").controller.text, "Example")
    }

    function test_whatHoldsNoAccountIsToldAndNothingStored_data() {
        return [
            { tag: "empty clipboard", clipboard: "", notice: "No QR code found" },
            { tag: "other text", clipboard: "hello", notice: "Not an authenticator QR code" },
            { tag: "other QR code", qr: "https://example.com/", notice: "Not an authenticator QR code" },
            { tag: "damaged link", clipboard: "otpauth://totp/A?issuer=B", notice: "Not an authenticator QR code" },
            { tag: "eight digits", clipboard: "otpauth://totp/A?secret=JBSWY3DPEHPK3PXP&digits=8",
              notice: "8-digit codes are not supported, only 6-digit" },
            { tag: "sixty seconds", clipboard: "otpauth://totp/A?secret=JBSWY3DPEHPK3PXP&period=60",
              notice: "60-second codes are not supported, only 30-second" },
            { tag: "sha256", clipboard: "otpauth://totp/A?secret=JBSWY3DPEHPK3PXP&algorithm=SHA256",
              notice: "SHA256 codes are not supported, only SHA1" },
            { tag: "hotp", qr: "otpauth://hotp/A?secret=JBSWY3DPEHPK3PXP&counter=3",
              notice: "Counter-based (HOTP) codes are not supported" },
            { tag: "bad secret", clipboard: "otpauth://totp/A?secret=JBSWY3DPEHPK3PX1",
              notice: "Invalid secret key" },
        ]
    }

    function test_whatHoldsNoAccountIsToldAndNothingStored(data) {
        if (data.qr !== undefined)
            TestHost.setClipboardQr(data.qr)
        else
            TestHost.setClipboard(data.clipboard)
        const before = TestHost.notices.length
        page.qrImport.paste()
        tryVerify(() => TestHost.notices.length > before)
        compare(lastNotice(), data.notice)
        verify(!isOpen("addDialog"))
        verify(!isOpen("foundDialog"))
        compare(TestHost.accountFiles(), [])
    }

    // An export lists its accounts; the refused one is greyed with the reason and cannot be
    // chosen; "Add" stores the chosen ones as an import does.
    function test_exportListsItsAccountsToChooseFrom() {
        TestHost.setClipboard(migration)
        page.qrImport.paste()
        const dialog = madeDialog("foundDialog")
        tryCompare(dialog, "opened", true)
        const list = findChild(dialog.contentItem, "foundList")
        tryCompare(list, "count", 3)
        const row = index => {
            tryVerify(() => list.itemAtIndex(index) !== null)
            return list.itemAtIndex(index)
        }
        compare(row(0).Accessible.name, "Example, alice@example.com")
        verify(row(0).checked)
        verify(!row(1).checkable)
        verify(!row(1).checked)
        mouseClick(row(1))
        verify(!row(1).checked)
        compare(row(1).Accessible.description, "SHA256 codes are not supported, only SHA1")
        compare(row(1).Accessible.name, "Bank, bob")
        verify(row(2).checked)

        // By keyboard: the arrows move between the rows, Space ticks; the pointer as well.
        compare(list.currentIndex, 0)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 2)
        keyClick(Qt.Key_Space)
        tryVerify(() => !row(2).checked)
        compare(page.qrImport.found.chosenCount, 1)
        mouseClick(row(2))
        verify(row(2).checked)
        mouseClick(row(2))
        verify(!row(2).checked)
        mouseClick(findChild(dialog.footer, "addChosenButton"))
        tryCompare(dialog, "visible", false)
        compare(lastNotice(), "Import completed successfully!")
        tryVerify(() => cards().length === 1)
        compare(cards(), ["Example/alice@example.com"])
        compare(page.home.model.data(page.home.model.index(0, 0), 260), UI.getCode("JBSWY3DPEHPK3PXP"))
    }

    function test_aFailedWriteEndsTheBatchWithTheImportError() {
        TestHost.setClipboard(migration)
        page.qrImport.paste()
        const dialog = madeDialog("foundDialog")
        tryCompare(dialog, "opened", true)
        TestHost.failWrites(true)
        mouseClick(findChild(dialog.footer, "addChosenButton"))
        TestHost.failWrites(false)
        compare(lastNotice(), "Error: Unknown exception")
        tryCompare(dialog, "visible", false)
        TestHost.runQueued() // a document written would reach the list here
        compare(page.home.model.rowCount(), 0)
    }

    function test_imageFiles_data() {
        return [
            { tag: "png", name: "code.png", qr: true, dialog: true },
            { tag: "webp", name: "code.webp", qr: true, dialog: true },
            { tag: "not a picture", name: "notes.png", qr: false, notice: "The image cannot be read" },
        ]
    }

    function test_imageFiles(data) {
        const url = data.qr ? TestHost.writeQrImage(link, data.name)
                            : TestHost.writeTextFile(data.name, "no picture here")
        const before = TestHost.notices.length
        page.qrImport.openImage(url)
        if (data.dialog) {
            tryCompare(madeDialog("addDialog"), "opened", true)
            compare(field("sourceInput").controller.text, "Example")
        } else {
            tryVerify(() => TestHost.notices.length > before)
            compare(lastNotice(), data.notice)
        }
    }

    // Where no portal answers, the dialog is ours, in a window of its own of a normal size; it
    // offers the pictures that are read and no others.
    function test_openImageEntryShowsAFileDialogForPictures() {
        mouseClick(findChild(page, "addButton"))
        const menu = findChild(page, "addMenu")
        tryCompare(menu, "opened", true)
        mouseClick(findChild(menu.contentItem, "imageFile"))
        const window = madeDialog("fileDialogWindow")
        tryCompare(window, "visible", true)
        verify(window !== page.Window.window)
        verify(window.width >= 640 && window.height >= 480)
        const dialog = findChild(page, "fileDialog")
        tryCompare(dialog, "visible", true)
        const filter = dialog.nameFilters[0]
        for (const pattern of ["*.png", "*.jpg", "*.webp", "*.gif", "*.bmp"])
            verify(filter.indexOf(pattern) > 0, pattern)
        for (const pattern of ["*.svg", "*.svgz", "*.tga"])
            verify(filter.indexOf(pattern + " ") < 0 && !filter.endsWith(pattern + ")"), pattern)
        dialog.reject()
        tryCompare(window, "visible", false)
    }
}
