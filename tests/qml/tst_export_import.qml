import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

// Other apps' export files: read into the list to pick from, the password of an encrypted one
// asked for, what is stored already refused as such.
TestCase {
    id: testCase
    name: "ExportImport"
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
    readonly property string links: "otpauth://totp/Shop:alice?secret=JBSWY3DPEHPK3PXP\n" +
                                    "\n  otpauth://totp/Bank:bob?secret=GEZDGNBVGY3TQOJQ  \n" +
                                    "otpauth://totp/Vpn:carol?secret=JBSWY3DPEHPK3PXP&digits=8\n" +
                                    "otpauth://totp/?secret=GEZDGNBVGY3TQOJQ\n"

    function init() {
        PasswordSingleton.password = "1234"
        TestHost.clockMicros = 1797329220 * 1000000
        const stack = createTemporaryObject(stackComponent, testCase)
        page = stack.currentItem
        tryVerify(() => page.home.model !== null)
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
        for (const name of ["foundDialog", "passwordDialog", "addDialog"]) {
            if (findChild(page, name) !== null)
                findChild(page, name).close()
        }
        while (page.home.model.rowCount() > 0)
            page.home.remove(page.home.model.data(page.home.model.index(0, 0), 257))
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

    function foundRows() {
        const dialog = madeDialog("foundDialog")
        tryCompare(dialog, "opened", true)
        const list = findChild(dialog.contentItem, "foundList")
        const rows = []
        for (let i = 0; i < list.count; ++i) {
            tryVerify(() => list.itemAtIndex(i) !== null)
            const row = list.itemAtIndex(i)
            rows.push({ name: row.Accessible.name, reason: row.Accessible.description,
                        checked: row.checked })
        }
        return rows
    }

    function addButton() {
        return findChild(madeDialog("foundDialog").footer, "addChosenButton")
    }

    // The list counts what it will add, can tick all or none, names an unnamed account, and
    // refuses an account that is stored already; "Add" stores the ticked ones as an import does.
    function test_aListOfLinksIsPickedFromAndStored() {
        verify(page.home.add("JBSWY3DPEHPK3PXP", "Shop", "alice"))
        tryVerify(() => cards().length === 1)
        page.qrImport.openExport(TestHost.writeTextFile("export.txt", links))
        compare(foundRows(), [
            { name: "Shop, alice", reason: "Already added", checked: false },
            { name: "Bank, bob", reason: "", checked: true },
            { name: "Vpn, carol", reason: "8-digit codes are not supported, only 6-digit", checked: false },
            { name: "Account without a name", reason: "", checked: true },
        ])
        const dialog = madeDialog("foundDialog")
        compare(addButton().text, "Add 2 accounts")
        mouseClick(findChild(dialog.header, "selectNoneButton"))
        compare(page.qrImport.found.chosenCount, 0)
        compare(addButton().text, "Add")
        verify(!addButton().enabled)
        mouseClick(findChild(dialog.header, "selectAllButton"))
        compare(page.qrImport.found.chosenCount, 2)
        mouseClick(addButton())
        tryCompare(dialog, "visible", false)
        compare(lastNotice(), "Import completed successfully!")
        tryVerify(() => cards().length === 3)
        compare(cards(), ["Shop/alice", "Bank/bob", "/"])

        // The same file again holds nothing new.
        page.qrImport.openExport(TestHost.writeTextFile("export.txt", links))
        const again = foundRows()
        compare(again.map(row => row.checked), [false, false, false, false])
        compare(again[1].reason, "Already added")
        verify(!addButton().enabled)
    }

    function test_whatIsNoListIsToldAndNothingStored_data() {
        return [
            { tag: "other text", content: "hello\nworld\n",
              notice: "This file is not an export we can read" },
            { tag: "missing", missing: true, notice: "The file cannot be read" },
        ]
    }

    function test_whatIsNoListIsToldAndNothingStored(data) {
        const url = data.missing ? TestHost.exportFixture("no-such-file")
                                 : TestHost.writeTextFile("export.txt", data.content)
        const before = TestHost.notices.length
        page.qrImport.openExport(url)
        tryVerify(() => TestHost.notices.length > before)
        compare(lastNotice(), data.notice)
        verify(!isOpen("foundDialog"))
        compare(TestHost.accountFiles(), [])
    }

    // An encrypted export asks for its password; a wrong one says so and asks again; the right
    // one gives the list; nothing is stored before "Add".
    function test_anEncryptedExportAsksForItsPassword() {
        page.qrImport.openExport(TestHost.exportFixture("aegis-encrypted.json"))
        const dialog = madeDialog("passwordDialog")
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Password of the exported file")
        const input = findChild(dialog.contentItem, "exportPasswordInput")
        compare(input.errorText, "")
        verify(input.field.activeFocus)
        keyClick("x")
        keyClick(Qt.Key_Return)
        tryCompare(input, "errorText", "Wrong password")
        verify(dialog.opened)
        compare(input.controller.text, "")
        for (const c of "test password")
            keyClick(c)
        mouseClick(findChild(dialog.footer, "openButton"))
        tryCompare(madeDialog("foundDialog"), "opened", true)
        tryCompare(dialog, "visible", false)
        verify(foundRows().length > 0)
        compare(TestHost.accountFiles(), [])
    }

    function test_closingThePasswordDialogForgetsTheFile() {
        page.qrImport.openExport(TestHost.exportFixture("aegis-encrypted.json"))
        const dialog = madeDialog("passwordDialog")
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog.footer, "cancelButton"))
        tryCompare(dialog, "visible", false)
        // A late "Open" has nothing to open.
        page.qrImport.unlockExport("test password")
        wait(50) // nothing may open: the time a reading would take to start
        verify(!isOpen("foundDialog"))
    }
}
