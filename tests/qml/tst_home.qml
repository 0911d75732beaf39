import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

TestCase {
    id: testCase
    name: "Home"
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

    Crypto {
        id: crypto
    }
    OptionScreen {
        id: backups
    }

    property var page: null
    // 2026-12-15 10:07:00 UTC; tests run with TZ=UTC.
    readonly property real minute: 1797329220 * 1000000

    function init() {
        PasswordSingleton.password = "1234"
        TestHost.clockMicros = minute
        const stack = createTemporaryObject(stackComponent, testCase)
        page = stack.currentItem
        tryVerify(() => page.home.model !== null)
        // The list's first reading of the folder waits for the next turn of the event loop:
        // accounts added before it would come in the folder's order, not in the order added.
        TestHost.runQueued()
    }

    function cleanup() {
        // The system says nothing of its clock and no server has answered.
        TestHost.setClockSynchronised(undefined)
        TestHost.reportServerOffset(undefined)
        // Each test starts from an empty account folder.
        while (page.home.model.rowCount() > 0)
            page.home.remove(page.home.model.data(page.home.model.index(0, 0), 257))
    }

    // The issuers the list shows, in order (IssuerRole of the model).
    function cards() {
        const model = page.home.model
        const issuers = []
        for (let i = 0; i < model.rowCount(); ++i)
            issuers.push(model.data(model.index(i, 0), 258))
        return issuers
    }

    function cardId(index) {
        return page.home.model.data(page.home.model.index(index, 0), 257)
    }

    function card(index) {
        const list = findChild(page, "accountList")
        tryVerify(() => list.itemAtIndex(index) !== null)
        return list.itemAtIndex(index)
    }

    function addAccounts(issuers) {
        for (const issuer of issuers)
            verify(page.home.add("JBSWY3DPEHPK3PXP", issuer, "me"))
        tryCompare(findChild(page, "accountList"), "count", issuers.length)
    }

    function test_countdown_data() {
        return [
            { tag: "0", second: 0, text: "30", red: false },
            { tag: "25", second: 25, text: "5", red: true },
            { tag: "29", second: 29, text: "1", red: true },
            { tag: "30", second: 30, text: "30", red: false },
            { tag: "55", second: 55, text: "5", red: true },
        ]
    }

    function test_countdown(data) {
        const countdown = findChild(page, "countdown")
        verify(!countdown.visible) // before the first tick
        TestHost.clockMicros = minute + data.second * 1000000
        page.home.model.tick()
        compare(countdown.text, data.text)
        compare(Qt.colorEqual(countdown.color, "#F44336"), data.red)
    }

    function test_emptyListAndSearch() {
        verify(findChild(page, "emptyText").visible)
        addAccounts(["GitHub", "gitlab", "Google"])
        verify(!findChild(page, "emptyText").visible)

        mouseClick(findChild(page, "searchButton"))
        const search = findChild(page, "searchField")
        verify(search.visible)
        search.controller.text = "GIT"
        page.refreshList()
        compare(cards(), ["GitHub", "gitlab"])
        search.controller.text = "me" // an account name, not an issuer
        page.refreshList()
        compare(cards(), [])
        verify(!findChild(page, "emptyText").visible)

        mouseClick(findChild(page, "cancelSearchButton"))
        compare(search.controller.text, "")
        compare(cards(), ["GitHub", "gitlab", "Google"])
    }

    function test_clockLine() {
        addAccounts(["GitHub"])
        const line = findChild(page, "clockWarning")
        const list = findChild(page, "accountList")
        const titleBar = findChild(page, "titleBar")
        verify(!line.visible)
        const listTop = list.y

        const steps = [
            // [what happens, the line then]
            [() => TestHost.setClockSynchronised(false), "Your clock may be off: codes may be refused"],
            [() => TestHost.reportServerOffset(47), "Your clock is 47 s behind: codes may be refused"],
            [() => TestHost.reportServerOffset(-47), "Your clock is 47 s ahead: codes may be refused"],
            [() => TestHost.reportServerOffset(15), ""],
            [() => TestHost.setClockSynchronised(true), ""],
            [() => TestHost.setClockSynchronised(false), "Your clock may be off: codes may be refused"],
            [() => TestHost.setClockSynchronised(true), ""],
        ]
        for (const [act, expected] of steps) {
            act()
            compare(line.text, expected)
            compare(line.visible, expected !== "")
            if (line.visible) {
                // Under the title bar, above the list, and heard as it reads.
                verify(line.y >= titleBar.y + titleBar.height)
                verify(list.y >= line.y + line.height, "the list starts below the line")
                compare(line.Accessible.role, Accessible.StaticText)
                compare(line.Accessible.name, expected)
            } else {
                compare(list.y, listTop)
            }
        }
    }

    function test_clockIsAskedAgainWhenThePageComesIntoView() {
        const before = TestHost.clockSyncRefreshes()
        page.visible = false
        compare(TestHost.clockSyncRefreshes(), before)
        page.visible = true
        compare(TestHost.clockSyncRefreshes(), before + 1)
    }

    function test_newAccountsJoinTheEndAndCopyGivesTheCodeNow() {
        addAccounts(["GitHub", "Google"])
        compare(cards(), ["GitHub", "Google"])
        TestHost.clockMicros = 59 * 1000000
        mouseClick(findChild(card(1), "code"))
        compare(TestHost.notices[TestHost.notices.length - 1], "Copied!")
        compare(TestHost.clipboard(), UI.getCode("JBSWY3DPEHPK3PXP"))
        compare(TestHost.clipboard().length, 6)
    }

    function test_swipeRemovesAtOnce() {
        addAccounts(["GitHub", "Google"])
        const list = findChild(page, "accountList")
        const github = card(cards().indexOf("GitHub"))
        mouseDrag(github, github.width / 2, github.height / 2, github.width * 0.9, 0)
        tryCompare(list, "count", 1)
        // IssuerRole: the model, not a delegate that may still be leaving.
        tryCompare(page.home.model, "empty", false)
        compare(page.home.model.data(page.home.model.index(0, 0), 258), "Google")
        compare(page.home.model.rowCount(), 1)
    }

    // A removal or a search changes the cards around the one at the top of the scrolled list,
    // which stays where it was.
    function test_listKeepsItsPlace() {
        const issuers = ["Bank"]
        for (let i = 1; i <= 12; ++i)
            issuers.push("Shop " + i)
        addAccounts(issuers)
        const list = findChild(page, "accountList")
        list.positionViewAtIndex(6, ListView.Beginning)
        const topId = cardId(6)
        const top = () => {
            const item = list.itemAt(list.width / 2, list.contentY + 1)
            return item === null ? "" : item.accountId
        }
        verify(list.contentY > 0)
        compare(top(), topId)

        page.home.remove(cardId(8))
        tryCompare(list, "count", 12)
        compare(top(), topId)

        mouseClick(findChild(page, "searchButton"))
        findChild(page, "searchField").controller.text = "shop" // hides the first card
        page.refreshList()
        compare(list.count, 11)
        compare(top(), topId)
        mouseClick(findChild(page, "cancelSearchButton"))
        compare(list.count, 12)
        compare(top(), topId)
    }

    // A swipe that starts on the code removes the card too; a click on the code copies.
    function test_swipeFromTheCodeRemoves() {
        addAccounts(["GitHub", "Google"])
        const code = findChild(card(0), "code")
        const start = code.mapToItem(card(0), code.width / 2, code.height / 2)
        mouseDrag(card(0), start.x, start.y, -card(0).width * 0.9, 0)
        tryVerify(() => page.home.model.rowCount() === 1)
        compare(cards(), ["Google"])
    }

    // Tab reaches the buttons, then the cards, in the order they are drawn.
    function test_tabReachesEveryControlThenTheCards() {
        addAccounts(["GitHub", "Google"])
        page.forceActiveFocus()
        // The named control around the focused item (a button's inner control has no name).
        const focused = () => {
            let item = testCase.Window.activeFocusItem
            while (item && (item.objectName === "" || item.objectName === "button"))
                item = item.parent
            return item ? item.objectName : ""
        }
        const order = []
        for (let i = 0; i < 4; ++i) {
            keyClick(Qt.Key_Tab)
            order.push(focused())
        }
        compare(order, ["searchButton", "optionsButton", "addButton", "card-" + cardId(0)])
        keyClick(Qt.Key_Down)
        compare(focused(), "card-" + cardId(1))
        verify(findChild(testCase.Window.activeFocusItem, "focusRing").visible)
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        compare(focused(), "addButton")
    }

    function test_cardKeys_data() {
        return [
            { tag: "Return copies", key: Qt.Key_Return, copies: true },
            { tag: "Enter copies", key: Qt.Key_Enter, copies: true },
            { tag: "Space copies", key: Qt.Key_Space, copies: true },
            { tag: "Delete removes", key: Qt.Key_Delete, copies: false },
        ]
    }

    function test_cardKeys(data) {
        addAccounts(["GitHub", "Google"])
        const list = findChild(page, "accountList")
        list.forceActiveFocus()
        keyClick(Qt.Key_Down)
        const before = TestHost.notices.length
        keyClick(data.key)
        if (data.copies) {
            compare(TestHost.notices.slice(before), ["Copied!"])
            compare(TestHost.clipboard(), UI.getCode("JBSWY3DPEHPK3PXP"))
            compare(cards(), ["GitHub", "Google"])
        } else {
            compare(TestHost.notices.slice(before), [])
            compare(cards(), ["GitHub"])
        }
    }

    // A card tells a screen reader its issuer, account and code; the seconds left apart.
    function test_cardSpeaksItsCode() {
        addAccounts(["GitHub"])
        const code = UI.getCode("JBSWY3DPEHPK3PXP")
        compare(card(0).Accessible.name, `GitHub, me, code ${code.slice(0, 3)} ${code.slice(3)}`)
        TestHost.clockMicros = minute + 12 * 1000000
        page.home.model.tick()
        compare(card(0).Accessible.description, "18 seconds left")
    }

    // Names are said as typed, even where they look like the markers of the spoken pattern.
    function test_cardSpeaksNamesAsTyped() {
        verify(page.home.add("JBSWY3DPEHPK3PXP", "%2 Bank", "a%1%3"))
        tryCompare(findChild(page, "accountList"), "count", 1)
        const code = UI.getCode("JBSWY3DPEHPK3PXP")
        compare(card(0).Accessible.name, `%2 Bank, a%1%3, code ${code.slice(0, 3)} ${code.slice(3)}`)
    }

    function test_searchByKeyboard_data() {
        return [
            { tag: "Ctrl+F", press: () => keyClick(Qt.Key_F, Qt.ControlModifier), text: "" },
            { tag: "a typed letter", press: () => keyClick("g"), text: "g" },
        ]
    }

    function test_searchByKeyboard(data) {
        addAccounts(["GitHub", "Google", "Amazon"])
        page.forceActiveFocus()
        data.press()
        const search = findChild(page, "searchField")
        verify(search.visible)
        verify(search.activeFocus)
        compare(search.controller.text, data.text)
        keyClick("o")
        compare(search.controller.text, data.text + "o")
        compare(cards(), data.text === "" ? ["Google", "Amazon"] : ["Google"])
        keyClick(Qt.Key_Escape)
        verify(!search.visible)
        compare(search.controller.text, "")
        compare(cards(), ["GitHub", "Google", "Amazon"])
    }

    function test_addByKeyboard() {
        page.forceActiveFocus()
        keyClick(Qt.Key_N, Qt.ControlModifier)
        tryCompare(page.addDialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(page.addDialog, "visible", false)

        keyClick(Qt.Key_N, Qt.ControlModifier)
        tryCompare(page.addDialog, "opened", true)
        const field = name => findChild(page.addDialog.contentItem, name)
        for (const [name, text] of [["secretInput", "JBSWY3DPEHPK3PXP"], ["sourceInput", "GitHub"],
                                    ["accountInput", "me"]])
            field(name).controller.text = text
        field("accountInput").field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(page.addDialog, "visible", false)
        tryCompare(findChild(page, "accountList"), "count", 1)
    }

    function test_addNeedsEveryField() {
        page.openAddDialog()
        tryCompare(page.addDialog, "opened", true)
        findChild(page.addDialog.contentItem, "secretInput").controller.text = "JBSWY3DPEHPK3PXP"
        findChild(page.addDialog.contentItem, "sourceInput").controller.text = "GitHub"
        mouseClick(findChild(page.addDialog.footer, "addButton"))
        compare(findChild(page.addDialog.contentItem, "accountInput").errorText, "Please enter some text")
        compare(findChild(page.addDialog.contentItem, "sourceInput").errorText, "")
        verify(page.addDialog.opened)
        compare(findChild(page, "accountList").count, 0)

        findChild(page.addDialog.contentItem, "accountInput").controller.text = "me"
        mouseClick(findChild(page.addDialog.footer, "addButton"))
        tryCompare(page.addDialog, "visible", false)
        compare(TestHost.notices[TestHost.notices.length - 1], "Account added successfully")
        tryCompare(findChild(page, "accountList"), "count", 1)
    }

    // Secrets as websites print them are stored cleaned; one that gives no code is refused under
    // its field; the messages of a failed "Add" are gone at the next opening.
    function test_addCleansTheSecretOrRefusesIt() {
        const field = name => findChild(page.addDialog.contentItem, name)
        page.openAddDialog()
        tryCompare(page.addDialog, "opened", true)
        field("secretInput").controller.text = "JBSWY3DPEHPK3PX1"
        mouseClick(findChild(page.addDialog.footer, "addButton"))
        compare(field("secretInput").errorText, "Invalid secret key")
        compare(field("sourceInput").errorText, "Please enter some text")
        verify(page.addDialog.opened)
        mouseClick(findChild(page.addDialog.footer, "closeButton"))
        tryCompare(page.addDialog, "visible", false)

        page.openAddDialog()
        tryCompare(page.addDialog, "opened", true)
        for (const name of ["secretInput", "sourceInput", "accountInput"])
            compare(field(name).errorText, "", name)
        compare(field("secretInput").controller.text, "") // closed without adding: emptied
        for (const [name, text] of [["secretInput", "jbsw y3dp ehpk 3pxp"], ["sourceInput", "GitHub"],
                                    ["accountInput", "me"]])
            field(name).controller.text = text
        mouseClick(findChild(page.addDialog.footer, "addButton"))
        tryCompare(page.addDialog, "visible", false)
        tryCompare(findChild(page, "accountList"), "count", 1)
        compare(page.home.model.data(page.home.model.index(0, 0), 260),
                UI.getCode("JBSWY3DPEHPK3PXP"))
        verify(!page.home.add("JBSWY3DPEHPK3P", "Short", "me"))
        compare(page.home.model.rowCount(), 1)
    }

    // However it was filled and however it closes, a dialog closed without adding keeps nothing;
    // after "Add" the next opening shows the texts added.
    function test_closingEmptiesTheFieldsUnlessAdded_data() {
        return [
            { tag: "typed, Close", filled: false, close: "button", kept: false },
            { tag: "typed, Escape", filled: false, close: "escape", kept: false },
            { tag: "typed, click outside", filled: false, close: "outside", kept: false },
            { tag: "from a link, Close", filled: true, close: "button", kept: false },
            { tag: "from a link, click outside", filled: true, close: "outside", kept: false },
            { tag: "typed, Add", filled: false, close: "add", kept: true },
            { tag: "from a link, Add", filled: true, close: "add", kept: true },
        ]
    }

    function test_closingEmptiesTheFieldsUnlessAdded(data) {
        const field = name => findChild(page.addDialog.contentItem, name)
        const texts = [["secretInput", "JBSWY3DPEHPK3PXP"], ["sourceInput", "GitHub"],
                       ["accountInput", "me"]]
        if (data.filled) {
            page.openAddFilled("JBSWY3DPEHPK3PXP", "GitHub", "me")
        } else {
            page.openAddDialog()
            for (const [name, text] of texts)
                field(name).controller.text = text
        }
        tryCompare(page.addDialog, "opened", true)
        if (data.close === "button")
            mouseClick(findChild(page.addDialog.footer, "closeButton"))
        else if (data.close === "escape")
            keyClick(Qt.Key_Escape)
        else if (data.close === "outside")
            mouseClick(page, 4, 4)
        else
            mouseClick(findChild(page.addDialog.footer, "addButton"))
        tryCompare(page.addDialog, "visible", false)
        compare(TestHost.accountFiles().length, data.kept ? 1 : 0)

        page.openAddDialog()
        tryCompare(page.addDialog, "opened", true)
        for (const [name, text] of texts) {
            compare(field(name).controller.text, data.kept ? text : "", name)
            compare(field(name).field.text, data.kept ? text : "", name + " shows")
        }
        compare(page.addDialog.sourceIcon.text, UI.selectIcons("").text)
        page.addDialog.close()
    }

    function test_addKeepsTheDialogOpenWhenTheWriteFails() {
        page.openAddDialog()
        tryCompare(page.addDialog, "opened", true)
        for (const [name, text] of [["secretInput", "JBSWY3DPEHPK3PXP"], ["sourceInput", "GitHub"],
                                    ["accountInput", "me"]])
            findChild(page.addDialog.contentItem, name).controller.text = text
        TestHost.failWrites(true)
        mouseClick(findChild(page.addDialog.footer, "addButton"))
        TestHost.failWrites(false)
        compare(TestHost.notices[TestHost.notices.length - 1], "Error: Unknown exception")
        verify(page.addDialog.visible)
        TestHost.runQueued() // a document written would reach the list here
        compare(findChild(page, "accountList").count, 0)
        page.addDialog.close()
    }

    function test_scanEntryOpensTheScannerNotice() {
        mouseClick(findChild(page, "addButton"))
        const menu = findChild(page, "addMenu")
        tryCompare(menu, "opened", true)
        mouseClick(findChild(menu.contentItem, "scan"))
        tryVerify(() => findChild(page, "scanDialog") !== null && findChild(page, "scanDialog").opened)
        compare(findChild(page, "scanDialog").title, "QR Scaner")
        findChild(page, "scanDialog").close()
    }

    // The menu's surface and shadow must draw with the renderer in use (offscreen: the software
    // one, as in the program), not only where the style's shader effects run.
    function test_addMenuDrawsItsSurfaceAndShadow() {
        mouseClick(findChild(page, "addButton"))
        const menu = findChild(page, "addMenu")
        tryCompare(menu, "opened", true)
        const surface = menu.background
        const inside = surface.mapToItem(page, surface.width - 4, 4)
        const below = surface.mapToItem(page, surface.width / 2, surface.height + 2)
        const open = grabImage(page)
        menu.close()
        tryCompare(menu, "visible", false)
        const closed = grabImage(page)

        verify(Qt.colorEqual(open.pixel(inside.x, inside.y), surface.color),
               `${open.pixel(inside.x, inside.y)} inside the menu`)
        const brightness = c => c.r + c.g + c.b
        verify(brightness(open.pixel(below.x, below.y)) < brightness(closed.pixel(below.x, below.y)),
               "a shadow under the menu")
    }

    // Names from files, backups and buckets are drawn as they are: markup in them is text, and
    // an image address in them is never fetched.
    function test_userTextIsPlainText() {
        const port = TestHost.startListener()
        verify(port > 0)
        const issuer = `Evil<img src="http://127.0.0.1:${port}/p.png">`
        const account = `<b>me</b><img src="http://127.0.0.1:${port}/q.png">`
        verify(page.home.add("JBSWY3DPEHPK3PXP", issuer, account))
        tryCompare(findChild(page, "accountList"), "count", 1)
        const shown = card(0)
        const texts = []
        const collect = item => {
            if (item.textFormat !== undefined && item.text !== undefined)
                texts.push(item)
            for (let i = 0; i < item.children.length; ++i)
                collect(item.children[i])
        }
        collect(shown)
        const issuerText = texts.find(t => t.text === issuer)
        const accountText = texts.find(t => t.text === account)
        verify(issuerText !== undefined && accountText !== undefined)
        for (const text of texts)
            compare(text.textFormat, Text.PlainText, text.text)
        // Drawn literally: as wide as the characters, not as a picture.
        verify(issuerText.contentWidth > 0)

        // A search for it shows it the same way.
        mouseClick(findChild(page, "searchButton"))
        findChild(page, "searchField").controller.text = "evil<"
        page.refreshList()
        compare(cards(), [issuer])
        grabImage(page)
        mouseClick(findChild(page, "cancelSearchButton"))
        // Nothing must come: an image request, were one made, would have reached the listener
        // within this time.
        wait(200)
        compare(TestHost.listenerHits(), 0)
    }
    // A name holding a line break or a reordering mark, stored before they were kept out (here
    // restored from a backup, which keeps names as stored): its card draws each name on one line
    // in written order, and says them so.
    function test_storedNamesDrawOnOneLine() {
        const id = "oldnames1"
        const record = { id: id, title: "JBSWY3DPEHPK3PXP", issuer: "\u202Emoc.evil",
                         account: "alice\nsecond\u2028line", time: 0, done: false, updatetime: 0 }
        const snapshot = {}
        snapshot["/tarnel_auth/" + id] = { id: id, data: crypto.encrypt(JSON.stringify(record), "") }
        TestHost.writeBackupFile(crypto.encrypt(JSON.stringify(snapshot), ""))
        backups.backupImport("")
        tryCompare(findChild(page, "accountList"), "count", 1)

        const shown = card(0)
        const issuer = findChild(shown, "issuerText")
        const account = findChild(shown, "accountText")
        compare(issuer.text, "moc.evil")
        compare(account.text, "alicesecondline")
        compare(issuer.lineCount, 1)
        compare(account.lineCount, 1)
        // One line high: nothing of a second line reaches the code's row.
        verify(issuer.contentHeight < 2 * issuer.font.pixelSize, issuer.contentHeight)
        const code = UI.getCode("JBSWY3DPEHPK3PXP")
        compare(shown.Accessible.name,
                `moc.evil, alicesecondline, code ${code.slice(0, 3)} ${code.slice(3)}`)
    }

    // Names pasted into the add dialog lose line breaks and reordering marks in the field, as
    // they are stored; right-to-left letters stay.
    function test_addDialogKeepsPastedNamesOnOneLine() {
        page.openAddDialog()
        tryCompare(page.addDialog, "opened", true)
        const field = name => findChild(page.addDialog.contentItem, name)
        field("secretInput").controller.text = "JBSWY3DPEHPK3PXP"
        for (const [name, pasted, kept] of [["sourceInput", "\u202Emoc.evil\r\n", "moc.evil"],
                                            ["accountInput", "\u05D0\u05D1\n\u2066me\u2069",
                                             "\u05D0\u05D1me"]]) {
            const input = field(name)
            input.field.forceActiveFocus()
            TestHost.setClipboard(pasted)
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(input.field.text, kept, name)
            compare(input.controller.text, kept, name)
        }
        mouseClick(findChild(page.addDialog.footer, "addButton"))
        tryCompare(page.addDialog, "visible", false)
        tryCompare(findChild(page, "accountList"), "count", 1)
        compare(cards(), ["moc.evil"])
        compare(findChild(card(0), "accountText").text, "\u05D0\u05D1me")
    }
}
