import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

// Every account to another device: the QR codes in pages, the file for another app in both
// forms, each after the PIN again and never while a cloud transfer runs.
TestCase {
    id: testCase
    name: "WayOutOptions"
    when: windowShown
    visible: true
    width: 340
    height: 500

    Component {
        id: homeStack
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
    OptionScreen {
        id: cleaner
    }
    SignalSpy {
        id: cloudDone
        signalName: "cloudFinished"
    }

    readonly property var secrets: ["JBSWY3DPEHPK3PXP", "GEZDGNBVGY3TQOJQ", "MFRGGZDFMZTWQ2LK"]
    property StackView stack: null
    property int noticesBefore: 0

    function init() {
        tryVerify(() => settings.ready)
        settings.clearAll()
        cleaner.dataDelete()
        settings.setEncodePass(crypto.setupPasswordPin("1234"))
        PasswordSingleton.password = "1234"
        stack = createTemporaryObject(homeStack, testCase)
        tryVerify(() => stack.currentItem.home.model !== null)
        TestHost.runQueued()
        noticesBefore = TestHost.notices.length
    }

    function cleanup() {
        // A test that hid the window and failed leaves it hidden for the next.
        if (!testCase.Window.window.visible)
            testCase.Window.window.show()
        TestHost.holdS3(false)
        TestHost.failWrites(false)
        if (DialogYesNo.shown)
            DialogYesNo.close(false)
    }

    function newNotices() {
        return TestHost.notices.slice(noticesBefore)
    }

    function home() {
        return stack.get(0)
    }

    // Accounts named "Issuer n" / "user n@example.com", each with one of the secrets in turn.
    function addAccounts(count) {
        for (let i = 0; i < count; ++i)
            verify(home().home.add(secrets[i % secrets.length], "Issuer " + i, "user " + i + "@example.com"))
        tryVerify(() => home().home.model.rowCount() === count)
        noticesBefore = TestHost.notices.length
    }

    function openOptions() {
        mouseClick(findChild(stack.currentItem, "optionsButton"))
        tryVerify(() => stack.currentItem.objectName === "optionRoute" && !stack.busy)
        return stack.currentItem
    }

    // Scrolls the page to the control, then clicks it.
    function press(name) {
        const item = findChild(stack.currentItem, name)
        verify(item !== null, name)
        const page = stack.currentItem.page
        if (page) {
            const y = item.mapToItem(page.contentItem, 0, 0).y
            page.contentY = Math.max(0, Math.min(y - 40, page.contentHeight - page.height))
        }
        mouseClick(item)
    }

    function typeInto(input, text) {
        input.field.forceActiveFocus()
        for (const c of text)
            keyClick(c)
    }

    function confirmPin(options) {
        tryVerify(() => options.pinAgain.opened)
        typeInto(findChild(options.pinAgain.contentItem, "pinAgainInput"), "1234")
        keyClick(Qt.Key_Return)
        tryVerify(() => !options.pinAgain.visible)
    }

    function pageText(dialog) {
        return findChild(dialog.contentItem, "pageText").text
    }

    function test_moveCard() {
        const options = openOptions()
        const card = findChild(options, "moveCard")
        compare(card.title, "Move to another device")
        compare(findChild(card, "showCodes").text, "Show QR codes")
        compare(findChild(card, "saveForApp").text, "Save for another app…")
        // Both buttons lie inside the card.
        for (const name of ["showCodes", "saveForApp"]) {
            const button = findChild(card, name)
            const at = button.mapToItem(card, 0, 0)
            verify(at.x >= 0 && at.x + button.width <= card.width, name)
        }
    }

    function test_nothingToMove_data() {
        return [{ tag: "showCodes" }, { tag: "saveForApp" }]
    }

    function test_nothingToMove(data) {
        const options = openOptions()
        press(data.tag)
        compare(newNotices(), ["alert: There are no accounts to move"])
        // Refused before the PIN is asked for: its dialog may not even be made yet.
        verify(options.pinAgain === null || !options.pinAgain.visible)
    }

    function test_pager() {
        addAccounts(25)
        const options = openOptions()
        press("showCodes")
        verify(!options.moveDialog.visible)
        confirmPin(options)
        const dialog = options.moveDialog
        tryVerify(() => dialog.opened)
        const move = dialog.move
        const count = move.count
        // At most ten accounts a code, and each code readable at this size.
        verify(count >= 3, "codes: " + count)
        compare(pageText(dialog), "Code 1 of " + count)
        const back = findChild(dialog.footer, "codeBack")
        const next = findChild(dialog.footer, "codeNext")
        compare(back.text, "Back")
        compare(next.text, "Next")
        verify(!back.enabled)
        verify(next.enabled)
        const seen = []
        for (let i = 0; i < count; ++i) {
            compare(pageText(dialog), "Code " + (i + 1) + " of " + count)
            compare(dialog.code.Accessible.name, "QR code " + (i + 1) + " of " + count + " of your accounts")
            verify(dialog.code.modules > 0)
            verify(dialog.code.modulePixels >= 3, "page " + i + ": " + dialog.code.modulePixels)
            compare(next.enabled, i + 1 < count)
            compare(back.enabled, i > 0)
            seen.push(dialog.code.modules)
            if (i % 2 === 0)
                mouseClick(findChild(next, "button"))
            else
                keyClick(Qt.Key_Return)
        }
        // Return on the last code closes, and the codes go with the dialog.
        tryVerify(() => !dialog.visible)
        tryCompare(dialog.code, "modules", 0)
        compare(move.count, 0)

        press("showCodes")
        confirmPin(options)
        tryVerify(() => dialog.opened)
        mouseClick(findChild(next, "button"))
        compare(pageText(dialog), "Code 2 of " + count)
        mouseClick(findChild(back, "button"))
        compare(pageText(dialog), "Code 1 of " + count)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.visible)
    }

    // An account whose own code would not be readable is left out, and the user told; the rest
    // still make one batch.
    function test_namesTooLongForAReadableCodeAreLeftOut() {
        addAccounts(2)
        verify(home().home.add(secrets[2], "Ä".repeat(120), "ö".repeat(120)))
        tryVerify(() => home().home.model.rowCount() === 3)
        noticesBefore = TestHost.notices.length
        const options = openOptions()
        press("showCodes")
        confirmPin(options)
        tryVerify(() => options.moveDialog.opened)
        compare(newNotices(), ["alert: Accounts whose names are too long for a QR code that a phone reads were left out: save them for another app instead"])
        // The two others, together again.
        compare(options.moveDialog.move.count, 1)
        verify(options.moveDialog.code.modulePixels >= 3)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !options.moveDialog.visible)
    }

    // Without the PIN typed just before, nothing shows.
    function test_everyShowingAsksAgain() {
        addAccounts(2)
        const options = openOptions()
        verify(!options.madeMoveDialog().move.start())
        verify(!options.madeSaveDialog().save.start())
        press("showCodes")
        confirmPin(options)
        tryVerify(() => options.moveDialog.opened)
        options.moveDialog.close()
        tryVerify(() => !options.moveDialog.visible)
        verify(!options.moveDialog.move.start())
        press("showCodes")
        tryVerify(() => options.pinAgain.opened)
        verify(!options.moveDialog.visible)
    }

    function test_moveDialogCloses_data() {
        return [{ tag: "after its time" }, { tag: "window hidden" }, { tag: "session locked" }]
    }

    function test_moveDialogCloses(data) {
        addAccounts(2)
        const options = openOptions()
        const dialog = options.madeMoveDialog()
        compare(dialog.closeAfter, 60000)
        if (data.tag === "after its time")
            dialog.closeAfter = 50
        press("showCodes")
        confirmPin(options)
        tryVerify(() => dialog.opened)
        verify(dialog.code.modules > 0)
        const window = testCase.Window.window
        if (data.tag === "window hidden")
            window.hide()
        else if (data.tag === "session locked")
            TestHost.lockSession()
        tryVerify(() => !dialog.visible)
        tryCompare(dialog.code, "modules", 0)
        compare(dialog.move.count, 0)
        if (data.tag === "window hidden") {
            window.show()
            tryVerify(() => window.visible)
        }
        dialog.closeAfter = 60000
    }

    function openSave(options) {
        press("saveForApp")
        confirmPin(options)
        tryVerify(() => options.saveDialog.opened)
        return options.saveDialog
    }

    function field(dialog, name) {
        return findChild(dialog.contentItem, name)
    }

    // Our own save dialog stands in for the desktop's: its window opens with the suggested name
    // in its name field; the test moves to a folder of its own and types the name there again.
    function chooseFile(chooser, suggested, folder) {
        // Ours is made only once the portal has not answered.
        tryVerify(() => findChild(chooser, "fileDialogWindow") !== null)
        const window = findChild(chooser, "fileDialogWindow")
        tryCompare(window, "visible", true)
        const dialog = findChild(chooser, "fileDialog")
        tryCompare(dialog, "visible", true)
        compare(dialog.fileMode, 2) // FileDialog.SaveFile
        compare(chooser.suggestedName, suggested)
        const nameField = findChild(window, "fileNameTextField")
        compare(nameField.text, suggested)
        dialog.currentFolder = folder
        nameField.forceActiveFocus()
        for (const c of suggested)
            keyClick(c)
        dialog.accept()
        tryCompare(window, "visible", false)
        return folder + "/" + suggested
    }

    function test_passwordRules_data() {
        return [
            { tag: "empty", password: "", retry: "", first: "Too short: at least 8 characters", second: "" },
            { tag: "seven", password: "1234567", retry: "1234567", first: "Too short: at least 8 characters", second: "" },
            // Eight characters, some outside the BMP: two UTF-16 units each.
            { tag: "eight, some astral", password: "ab😀😀😀😀😀😀", retry: "ab😀😀😀😀😀😀", first: "", second: "" },
            { tag: "seven, some astral", password: "a😀😀😀😀😀😀", retry: "a😀😀😀😀😀😀", first: "Too short: at least 8 characters", second: "" },
            { tag: "mismatch", password: "correct horse", retry: "correct horsE", first: "", second: "The passwords do not match" },
            { tag: "both", password: "short", retry: "other", first: "Too short: at least 8 characters", second: "The passwords do not match" },
        ]
    }

    function test_passwordRules(data) {
        addAccounts(1)
        const options = openOptions()
        const dialog = openSave(options)
        compare(dialog.title, "Save for another app")
        const aegis = field(dialog, "aegisChoice")
        compare(aegis.text, "Encrypted (Aegis format)")
        verify(aegis.checked)
        compare(field(dialog, "plainChoice").text, "Plain links (not encrypted)")
        const password = field(dialog, "aegisPassword")
        const retry = field(dialog, "aegisRetry")
        verify(password.passwordHide && retry.passwordHide)
        compare(password.field.Accessible.name, "Password")
        compare(retry.field.Accessible.name, "Password again")
        // The rule stands beside the field before anything is typed, and is its description.
        compare(findChild(password, "errorMessage").text, "At least 8 characters")
        compare(password.field.Accessible.description, "At least 8 characters")

        password.controller.text = data.password
        retry.controller.text = data.retry
        mouseClick(findChild(dialog.footer, "saveButton"))
        compare(password.errorText, data.first)
        compare(retry.errorText, data.second)
        if (data.first !== "")
            compare(password.field.Accessible.description, data.first)
        if (data.second !== "")
            compare(retry.field.Accessible.description, data.second)
        if (data.first === "" && data.second === "") {
            tryVerify(() => findChild(dialog.aegisFile, "fileDialogWindow") !== null)
            const window = findChild(dialog.aegisFile, "fileDialogWindow")
            tryCompare(window, "visible", true)
            findChild(dialog.aegisFile, "fileDialog").reject()
            tryCompare(window, "visible", false)
            // Back in the dialog, where Escape reaches it.
            tryVerify(() => password.field.activeFocus)
        } else {
            TestHost.runQueued()
            const window = findChild(dialog.aegisFile, "fileDialogWindow")
            verify(window === null || !window.visible)
        }
        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.visible)
    }

    function test_savesAnEncryptedVault() {
        addAccounts(3)
        const options = openOptions()
        const dialog = openSave(options)
        // By keyboard: Tab from the choice to both fields, Return to save.
        tryVerify(() => field(dialog, "aegisChoice").activeFocus)
        keyClick(Qt.Key_Tab)
        verify(field(dialog, "aegisPassword").field.activeFocus)
        for (const c of "a long password")
            keyClick(c)
        keyClick(Qt.Key_Tab)
        verify(field(dialog, "aegisRetry").field.activeFocus)
        for (const c of "a long password")
            keyClick(c)
        keyClick(Qt.Key_Return)
        const folder = TestHost.newFolder("vault")
        const file = chooseFile(dialog.aegisFile, "tarnel-auth-export.json", folder)
        // The key is derived off the UI thread, whose next turn has not come yet: progress shows.
        verify(dialog.save.busy)
        verify(field(dialog, "saveBusy").running)
        verify(!findChild(dialog.footer, "saveButton").enabled)
        // The fields let go of the password once it is handed on.
        compare(field(dialog, "aegisPassword").controller.text, "")
        compare(field(dialog, "aegisRetry").controller.text, "")
        tryVerify(() => !dialog.visible, 30000)
        compare(newNotices(), ["Saved for another app"])
        compare(TestHost.fileMode(file), 0o600)
        const vault = JSON.parse(TestHost.readText(file))
        compare(vault.header.slots.length, 1)
        compare(TestHost.readExport(file, "wrong password").outcome, "wrong password")
        const read = TestHost.readExport(file, "a long password")
        compare(read.outcome, "accounts")
        compare(read.format, "Aegis")
        compare(read.accounts.length, 3)
        for (let i = 0; i < 3; ++i) {
            compare(read.accounts[i].issuer, "Issuer " + i)
            compare(read.accounts[i].account, "user " + i + "@example.com")
            verify(read.accounts[i].secret === secrets[i], "the secret of account " + i)
        }
        // Nothing but the file itself is left beside it.
        compare(TestHost.folderEntries(folder), ["tarnel-auth-export.json"])
    }

    function test_plainLinksAfterTheConfirmation() {
        addAccounts(3)
        const options = openOptions()
        const dialog = openSave(options)
        mouseClick(field(dialog, "plainChoice"))
        verify(!field(dialog, "aegisPassword").visible)
        verify(field(dialog, "plainWarning").visible)
        mouseClick(findChild(dialog.footer, "saveButton"))
        tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
        const question = DialogYesNo.shown
        compare(question.title, "Save without encryption?")
        compare(question.text, "Anyone who reads this file can log in as you: it holds every account's secret as plain text.")
        compare(findChild(question.footer, "delete").text, "Save anyway")
        // Cancel saves nothing.
        mouseClick(findChild(question.footer, "cancel"))
        tryVerify(() => DialogYesNo.shown === null)
        const window = findChild(dialog.plainFile, "fileDialogWindow")
        verify(window === null || !window.visible)
        verify(dialog.opened)

        mouseClick(findChild(dialog.footer, "saveButton"))
        tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
        mouseClick(findChild(DialogYesNo.shown.footer, "delete"))
        const file = chooseFile(dialog.plainFile, "tarnel-auth-links.txt", TestHost.newFolder("links"))
        tryVerify(() => !dialog.visible)
        compare(newNotices(), ["Saved for another app"])
        compare(TestHost.fileMode(file), 0o600)
        const lines = TestHost.readText(file).split("\n").filter(line => line !== "")
        compare(lines.length, 3)
        for (const line of lines)
            verify(line.startsWith("otpauth://totp/"))
        const read = TestHost.readExport(file, "")
        compare(read.outcome, "accounts")
        compare(read.accounts.map(a => a.issuer), ["Issuer 0", "Issuer 1", "Issuer 2"])
        compare(read.accounts.map(a => a.account), ["user 0@example.com", "user 1@example.com", "user 2@example.com"])
        verify(read.accounts.every((a, i) => a.secret === secrets[i]), "the secrets read back")
    }

    function test_failedWriteSaysSoAndLeavesNothing() {
        addAccounts(2)
        const options = openOptions()
        const dialog = openSave(options)
        mouseClick(field(dialog, "plainChoice"))
        mouseClick(findChild(dialog.footer, "saveButton"))
        tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
        mouseClick(findChild(DialogYesNo.shown.footer, "delete"))
        const folder = TestHost.newFolder("full disk")
        TestHost.failWrites(true)
        const file = chooseFile(dialog.plainFile, "tarnel-auth-links.txt", folder)
        tryVerify(() => newNotices().length > 0, 30000)
        TestHost.failWrites(false)
        compare(newNotices(), ["alert: The file could not be written"])
        compare(TestHost.fileMode(file), -1)
        compare(TestHost.folderEntries(folder), [])
        // Still open, for another place.
        verify(dialog.opened)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.visible)
    }

    function test_saveDialogClosesAtTheLock() {
        addAccounts(1)
        const options = openOptions()
        const dialog = openSave(options)
        field(dialog, "aegisPassword").controller.text = "typed secret"
        TestHost.lockSession()
        tryVerify(() => !dialog.visible)
        compare(field(dialog, "aegisPassword").controller.text, "")
        verify(!dialog.save.started)
    }

    // A cloud transfer reads and writes what would be shown or saved: every way out waits.
    function startHeldExport(options) {
        for (const [name, text] of [["cloudPassword", "backup-pw"], ["url", TestHost.s3Endpoint],
                                    ["access", "S3RVER"], ["secret", "S3RVER"], ["bucket", "wayout"]])
            typeInto(findChild(options, name), text)
        cloudDone.target = options.option
        cloudDone.clear()
        const before = TestHost.s3Connections()
        TestHost.holdS3(true)
        press("cloudExport")
        tryVerify(() => TestHost.s3Connections() > before)
        noticesBefore = TestHost.notices.length
    }

    function test_refusedWhileACloudTransferRuns() {
        addAccounts(2)
        const options = openOptions()
        startHeldExport(options)
        for (const name of ["showCodes", "saveForApp"]) {
            press(name)
            compare(newNotices(), ["alert: A cloud transfer is running: try again once it has finished"], name)
            verify(options.pinAgain === null || !options.pinAgain.visible, name)
            noticesBefore = TestHost.notices.length
        }
        // The card's menu on the home screen waits too.
        mouseClick(findChild(options, "backButton"))
        tryVerify(() => stack.depth === 1 && !stack.busy)
        const list = findChild(home(), "accountList")
        tryVerify(() => list.itemAtIndex(0) !== null)
        mouseClick(list.itemAtIndex(0), 20, 20, Qt.RightButton)
        tryVerify(() => home().cardMenu.opened)
        mouseClick(findChild(home().cardMenu.contentItem, "showQrCode"))
        compare(newNotices(), ["alert: A cloud transfer is running: try again once it has finished"])
        // Refused before the PIN is asked for: its dialog may not even be made yet.
        verify(home().pinAgain === null || !home().pinAgain.visible)
        tryVerify(() => !home().cardMenu.visible)

        TestHost.holdS3(false)
        tryVerify(() => newNotices().indexOf("Export completed successfully!") >= 0, 60000)
        mouseClick(list.itemAtIndex(0), 20, 20, Qt.RightButton)
        tryVerify(() => home().cardMenu.opened)
        mouseClick(findChild(home().cardMenu.contentItem, "showQrCode"))
        tryVerify(() => home().pinAgain.opened)
        home().pinAgain.close()
    }
}
