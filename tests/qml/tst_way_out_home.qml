import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

// One account as a QR code: the card's menu, the PIN asked again, the dialog and its ends.
TestCase {
    id: testCase
    name: "WayOutHome"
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

    MyLocalStorage {
        id: settings
    }
    Crypto {
        id: crypto
    }

    readonly property string secret: "JBSWY3DPEHPK3PXP"
    property var page: null
    property int noticesBefore: 0

    function init() {
        tryVerify(() => settings.ready)
        settings.clearAll()
        settings.setEncodePass(crypto.setupPasswordPin("1234"))
        PasswordSingleton.password = "1234"
        const stack = createTemporaryObject(stackComponent, testCase)
        page = stack.currentItem
        tryVerify(() => page.home.model !== null)
        TestHost.runQueued()
        noticesBefore = TestHost.notices.length
    }

    function cleanup() {
        // A test that hid the window and failed leaves it hidden for the next.
        if (!testCase.Window.window.visible)
            testCase.Window.window.show()
        if (page.qrDialog !== null && page.qrDialog.opened)
            page.qrDialog.close()
        PasswordSingleton.password = "1234"
        while (page.home.model.rowCount() > 0)
            page.home.remove(page.home.model.data(page.home.model.index(0, 0), 257))
    }

    function newNotices() {
        return TestHost.notices.slice(noticesBefore)
    }

    function addAccount(issuer, account) {
        verify(page.home.add(secret, issuer, account))
        const list = findChild(page, "accountList")
        tryVerify(() => list.count > 0 && list.itemAtIndex(list.count - 1) !== null)
        noticesBefore = TestHost.notices.length
        return list.itemAtIndex(list.count - 1)
    }

    function focusFirstCard() {
        const list = findChild(page, "accountList")
        list.forceActiveFocus()
        list.currentIndex = 0
        tryVerify(() => list.itemAtIndex(0).activeFocus)
    }

    // Opens the card's menu the way data.how says, and picks "Show QR code".
    function showQrBy(how, card) {
        if (how === "right click") {
            mouseClick(card, card.width / 2, card.height / 2, Qt.RightButton)
        } else {
            focusFirstCard()
            if (how === "Menu key")
                keyClick(Qt.Key_Menu)
            else
                keyClick(Qt.Key_F10, Qt.ShiftModifier)
        }
        tryVerify(() => page.cardMenu.opened)
        const item = findChild(page.cardMenu.contentItem, "showQrCode")
        verify(item !== null)
        compare(item.text, "Show QR code")
        if (how === "right click") {
            mouseClick(item)
        } else {
            // Opened from the keyboard, the menu's first entry is current.
            compare(page.cardMenu.currentIndex, 0)
            keyClick(Qt.Key_Return)
        }
        tryVerify(() => !page.cardMenu.visible)
    }

    function typePin(pin) {
        const input = findChild(page.pinAgain.contentItem, "pinAgainInput")
        input.field.forceActiveFocus()
        for (const c of pin)
            keyClick(c)
        keyClick(Qt.Key_Return)
    }

    function openQr(card) {
        showQrBy("right click", card)
        tryVerify(() => page.pinAgain.opened)
        typePin("1234")
        tryVerify(() => page.qrDialog.opened)
        verify(!page.pinAgain.visible)
    }

    function test_cardMenuAsksThePinFirst_data() {
        return [{ tag: "right click" }, { tag: "Menu key" }, { tag: "Shift+F10" }]
    }

    function test_cardMenuAsksThePinFirst(data) {
        const card = addAccount("GitHub", "me@example.com")
        showQrBy(data.tag, card)
        tryVerify(() => page.pinAgain.opened)
        verify(!page.qrDialog.visible)
        compare(page.pinAgain.title, "Enter your PIN again")
        const input = findChild(page.pinAgain.contentItem, "pinAgainInput")
        verify(input.passwordHide)
        compare(input.field.Accessible.name, "PIN")
        tryVerify(() => input.field.activeFocus)
        // Escape gives up: nothing shows, and the card has the keyboard again.
        keyClick(Qt.Key_Escape)
        tryVerify(() => !page.pinAgain.visible)
        verify(!page.qrDialog.visible)
        compare(newNotices(), [])
    }

    function test_wrongPinIsRefusedThenTheRightOneShowsTheCode() {
        const card = addAccount("Git Hub: ü", "me@example.com")
        showQrBy("right click", card)
        tryVerify(() => page.pinAgain.opened)
        typePin("4321")
        compare(newNotices(), ["alert: Password incorrect!"])
        const input = findChild(page.pinAgain.contentItem, "pinAgainInput")
        compare(input.errorText, "Password incorrect!")
        compare(input.field.Accessible.description, "Password incorrect!")
        compare(input.field.text, "")
        verify(page.pinAgain.opened)
        verify(!page.qrDialog.visible)

        typePin("1234")
        tryVerify(() => page.qrDialog.opened)
        const dialog = page.qrDialog
        compare(findChild(dialog.contentItem, "qrIssuer").text, "Git Hub: ü")
        compare(findChild(dialog.contentItem, "qrAccount").text, "me@example.com")
        compare(dialog.code.Accessible.name, "QR code for Git Hub: ü, me@example.com")
        compare(dialog.code.Accessible.role, Accessible.Graphic)
        verify(dialog.code.modules >= 21)
        verify(dialog.code.modulePixels >= 3, "module pixels " + dialog.code.modulePixels)
        // Nothing the dialog shows as text holds the secret.
        for (const text of [dialog.title, findChild(dialog.contentItem, "qrIssuer").text,
                            findChild(dialog.contentItem, "qrAccount").text, dialog.code.Accessible.name])
            verify(text.indexOf(secret) < 0)

        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.visible)
        tryCompare(dialog.code, "modules", 0)
        compare(dialog.accountQr.issuer, "")
    }

    function test_everyShowingAsksAgain() {
        const card = addAccount("GitHub", "me")
        openQr(card)
        mouseClick(findChild(page.qrDialog.footer, "qrClose"))
        tryVerify(() => !page.qrDialog.visible)
        // Without the PIN typed just before, the code does not show.
        verify(!page.qrDialog.accountQr.show(page.home.model.data(page.home.model.index(0, 0), 257)))
        compare(page.qrDialog.code.modules, 0)
        showQrBy("Menu key", card)
        tryVerify(() => page.pinAgain.opened)
        verify(!page.qrDialog.visible)
        typePin("1234")
        tryVerify(() => page.qrDialog.opened)
    }

    // What ends the dialog by itself; each leaves no modules behind.
    function test_dialogCloses_data() {
        return [{ tag: "after its time" }, { tag: "window hidden" }, { tag: "session locked" }]
    }

    function test_dialogCloses(data) {
        page.madeQrDialog()
        compare(page.qrDialog.closeAfter, 60000)
        const card = addAccount("GitHub", "me")
        if (data.tag === "after its time")
            page.qrDialog.closeAfter = 50
        openQr(card)
        verify(page.qrDialog.code.modules > 0)
        const window = testCase.Window.window
        if (data.tag === "window hidden")
            window.hide()
        else if (data.tag === "session locked")
            TestHost.lockSession()
        tryVerify(() => !page.qrDialog.visible)
        tryCompare(page.qrDialog.code, "modules", 0)
        if (data.tag === "window hidden") {
            window.show()
            tryVerify(() => window.visible)
        }
        if (data.tag === "session locked")
            compare(PasswordSingleton.password, "")
        page.qrDialog.closeAfter = 60000
    }

    function test_fingerprint_data() {
        return [
            { tag: "confirmed", answer: "confirmed", shown: true, notices: [] },
            { tag: "cancelled", answer: "cancel", shown: false, notices: ["alert: Password incorrect!"] },
            { tag: "reader failed", answer: "failed", shown: false, notices: [] },
        ]
    }

    function test_fingerprint(data) {
        const card = addAccount("GitHub", "me")
        showQrBy("right click", card)
        tryVerify(() => page.pinAgain.opened)
        verify(!findChild(page.pinAgain.footer, "pinAgainBio").visible)
        page.pinAgain.close()
        tryVerify(() => !page.pinAgain.visible)

        TestHost.storedPin = "1234"
        settings.setEnableBio()
        showQrBy("right click", card)
        tryVerify(() => page.pinAgain.opened)
        const bio = findChild(page.pinAgain.footer, "pinAgainBio")
        verify(bio.visible)
        compare(bio.accessibleName, "Use fingerprint")
        const prompts = TestHost.bioPrompts.length
        TestHost.queueVerification(data.answer)
        mouseClick(findChild(bio, "button"))
        compare(TestHost.bioPrompts.length, prompts + 1)
        compare(TestHost.bioPrompts[prompts], "Unlock to access data")
        tryCompare(page.qrDialog, "opened", data.shown)
        compare(newNotices(), data.notices)
        TestHost.storedPin = ""
    }

    // Names so long that the code would not be readable in the window: said, and nothing shows.
    function test_namesTooLongForAReadableCode() {
        const card = addAccount("Ä".repeat(120), "ö".repeat(120))
        showQrBy("right click", card)
        tryVerify(() => page.pinAgain.opened)
        typePin("1234")
        tryVerify(() => !page.pinAgain.visible)
        compare(newNotices(), ["alert: This account's names are too long for a QR code that a phone reads"])
        verify(!page.qrDialog.visible)
        compare(page.qrDialog.code.modules, 0)
    }

    function test_removedAccountShowsNothing() {
        const card = addAccount("GitHub", "me")
        showQrBy("right click", card)
        tryVerify(() => page.pinAgain.opened)
        page.home.remove(page.home.model.data(page.home.model.index(0, 0), 257))
        typePin("1234")
        tryVerify(() => !page.pinAgain.visible)
        verify(!page.qrDialog.visible)
    }
}
