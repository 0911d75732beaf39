import QtQuick
import QtQuick.Controls
import QtTest
import App
import TestSupport

TestCase {
    id: testCase
    name: "Options"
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
    Component {
        id: pinStack
        StackView {
            width: 340
            height: 500
            initialItem: PinRoute {}
        }
    }

    MyLocalStorage {
        id: settings
    }
    Crypto {
        id: crypto
    }
    // Empties the account folder between tests.
    OptionScreen {
        id: cleaner
    }
    SignalSpy {
        id: cloudDone
        signalName: "cloudFinished"
    }

    readonly property string secret: "JBSWY3DPEHPK3PXP"
    readonly property var cloudFields: ["cloudPassword", "url", "access", "secret", "bucket"]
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
        noticesBefore = TestHost.notices.length
    }

    function cleanup() {
        TestHost.holdS3(false)
    }

    function newNotices() {
        return TestHost.notices.slice(noticesBefore)
    }

    function home() {
        return stack.get(0)
    }

    function addAccounts(issuers) {
        for (const issuer of issuers)
            verify(home().home.add(secret, issuer, "me"))
        tryCompare(home().home.model, "empty", false)
        tryVerify(() => home().home.model.rowCount() === issuers.length)
        noticesBefore = TestHost.notices.length
    }

    function openOptions() {
        mouseClick(findChild(stack.currentItem, "optionsButton"))
        tryVerify(() => stack.currentItem.objectName === "optionRoute" && !stack.busy)
        return stack.currentItem
    }

    function input(name) {
        return findChild(stack.currentItem, name)
    }

    function type(name, text) {
        input(name).field.forceActiveFocus()
        for (const c of text)
            keyClick(c)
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

    function fillCloud(values) {
        for (const name of cloudFields) {
            if (values[name] !== "")
                type(name, values[name])
        }
    }

    function serverValues(bucket) {
        return { cloudPassword: "backup-pw", url: TestHost.s3Endpoint, access: "S3RVER",
                 secret: "S3RVER", bucket: bucket }
    }

    function errors() {
        const shown = {}
        for (const name of cloudFields.concat(["localPassword"]))
            shown[name] = input(name).errorText
        return shown
    }

    function storedCloud() {
        const stored = JSON.parse(TestHost.settingsFile())
        return stored.s3storagedata
    }

    function test_cardsAndSharedPassword() {
        const options = openOptions()
        verify(findChild(options, "backButton").visible)
        verify(!home().home.model.active) // the covered list does not tick
        for (const card of ["localCard", "cloudCard", "lockCard", "removalCard", "aboutCard"])
            verify(findChild(options, card) !== null, card)
        compare(findChild(options, "aboutCard").title, "Free 2FA Authenticator app")
        verify(input("localPassword").passwordHide)
        verify(input("cloudPassword").passwordHide)
        verify(input("secret").passwordHide)
        verify(!input("url").passwordHide)

        type("localPassword", "abc")
        compare(input("cloudPassword").field.text, "abc")
        type("cloudPassword", "d")
        compare(input("localPassword").field.text, "abcd")

        mouseClick(findChild(options, "backButton"))
        tryVerify(() => stack.depth === 1 && !stack.busy)
        compare(stack.currentItem.objectName, "homePage")
        verify(home().home.model.active)
    }

    function test_localExportUsesTheCurrentPasswordAndImportRestores() {
        addAccounts(["GitHub", "Google"])
        openOptions()
        press("localExport")
        compare(newNotices(), ["File saved!"])
        compare(crypto.decrypt(TestHost.backupFile(), "1234", false) !== "", true)
        // The cloud card is not validated by the local buttons.
        for (const name of cloudFields)
            compare(input(name).errorText, "", name)

        // Lose an account while the options are open, then restore it from the file.
        const model = home().home.model
        home().home.remove(model.data(model.index(0, 0), 257))
        compare(model.rowCount(), 1)
        press("localImport")
        compare(newNotices().slice(1), ["Decryption was successful", "Import completed successfully!"])
        tryCompare(model, "empty", false)
        tryVerify(() => model.rowCount() === 2)

        mouseClick(findChild(stack.currentItem, "backButton"))
        tryVerify(() => stack.depth === 1 && !stack.busy)
        tryCompare(findChild(home(), "accountList"), "count", 2)
    }

    function test_localExportUnderATypedPassword() {
        addAccounts(["GitHub"])
        openOptions()
        type("localPassword", " other ")
        press("localExport")
        compare(crypto.decrypt(TestHost.backupFile(), "1234", false), "")
        verify(crypto.decrypt(TestHost.backupFile(), " other ", false) !== "")
    }

    function test_cloudValidationStoresNothing_data() {
        return cloudFields.map(empty => ({ tag: empty, empty: empty }))
    }

    function test_cloudValidationStoresNothing(data) {
        openOptions()
        const values = serverValues("options")
        values[data.empty] = ""
        fillCloud(values)
        for (const button of ["cloudExport", "cloudImport"]) {
            press(button)
            const shown = errors()
            for (const name in shown)
                compare(shown[name], name === data.empty ? "Please enter some text" : "", name)
        }
        compare(storedCloud(), undefined)
        compare(newNotices(), [])
        // Filling the field clears its message at the next validation.
        type(data.empty, "x")
        verify(stack.currentItem.cloudForm.validate())
        compare(input(data.empty).errorText, "")
    }

    function test_cloudRecordIsStoredEvenWhenTheExportFails() {
        const options = openOptions()
        cloudDone.target = options.option
        cloudDone.clear()
        fillCloud(serverValues("no-such-bucket"))
        press("cloudExport")
        // Stored as the transfer starts, then on disk with the secret in its envelope.
        const shown = options.option.storedCloudSettings()
        compare([shown.url, shown.access, shown.bucket, shown.secret],
                [TestHost.s3Endpoint, "S3RVER", "no-such-bucket", "S3RVER"])
        tryVerify(() => storedCloud() !== undefined)
        const stored = storedCloud()
        compare(Object.keys(stored), ["url", "access", "secret", "bucket"])
        compare(stored.url, TestHost.s3Endpoint)
        compare(stored.access, "S3RVER")
        compare(stored.bucket, "no-such-bucket")
        verify(stored.secret !== "S3RVER")
        compare(crypto.decrypt(stored.secret, "", false), "S3RVER")
        cloudDone.wait(60000)
        compare(newNotices(), ["File saved!", "Export error!"])
    }

    function test_cloudRoundTrip() {
        addAccounts(["GitHub", "Google", "Amazon"])
        let options = openOptions()
        cloudDone.target = options.option
        cloudDone.clear()
        fillCloud(serverValues("options"))
        press("cloudExport")
        cloudDone.wait(60000)
        compare(newNotices(), ["File saved!", "Export completed successfully!"])

        // Lose the local file and two accounts; the bucket brings them back.
        TestHost.writeBackupFile("")
        const model = home().home.model
        home().home.remove(model.data(model.index(2, 0), 257))
        home().home.remove(model.data(model.index(0, 0), 257))
        noticesBefore = TestHost.notices.length
        press("cloudImport")
        cloudDone.wait(60000)
        compare(newNotices(), ["Decryption was successful", "Import completed successfully!"])
        tryVerify(() => model.rowCount() === 3)
    }

    function test_reopeningShowsTheStoredCloudSettings() {
        let options = openOptions()
        fillCloud(serverValues("no-such-bucket"))
        type("localPassword", "typed")
        cloudDone.target = options.option
        press("cloudExport")
        cloudDone.wait(60000)
        mouseClick(findChild(options, "backButton"))
        tryVerify(() => stack.depth === 1 && !stack.busy)

        options = openOptions()
        compare(input("url").field.text, TestHost.s3Endpoint)
        compare(input("access").field.text, "S3RVER")
        compare(input("bucket").field.text, "no-such-bucket")
        compare(input("secret").field.text, "S3RVER")
        compare(input("secret").field.echoMode, TextInput.Password)
        compare(input("localPassword").field.text, "")
        compare(input("cloudPassword").field.text, "")
    }

    function test_escapeGoesBack() {
        openOptions()
        // Typing here never reaches the covered home screen's search.
        keyClick("g")
        verify(!home().searchMode)
        keyClick(Qt.Key_Escape)
        tryVerify(() => stack.depth === 1 && !stack.busy)
        compare(stack.currentItem.objectName, "homePage")
    }

    function test_logoutLocks() {
        addAccounts(["GitHub"])
        home().home.copy(0)
        verify(TestHost.clipboard().length === 6)
        const options = openOptions()
        fillCloud(serverValues("logout"))
        type("localPassword", "typed")
        const holders = ["localPassword"].concat(cloudFields).map(name => input(name).controller)
        press("logout")
        for (const holder of holders)
            compare(holder.text, "")
        compare(TestHost.clipboard(), "")
        tryVerify(() => stack.depth === 1 && !stack.busy)
        compare(stack.currentItem.objectName, "pinRoute")
        compare(PasswordSingleton.password, "")
        tryVerify(() => findChild(stack.currentItem, "goButton") !== null)
        compare(findChild(stack.currentItem, "retryInput"), null) // unlock, not registration
        compare(findChild(stack.currentItem, "backButton"), null)
    }

    function test_deleteThenCancelChangesNothing() {
        addAccounts(["GitHub"])
        openOptions()
        press("localExport")
        // Every settings write asked for so far is on disk: the file holds what the store holds.
        tryVerify(() => {
            const stored = JSON.parse(TestHost.settingsFile() || "{}")
            return Object.keys(stored).join() === "encodePass"
                   && stored.encodePass === settings.encodePass
        })
        const settingsBefore = TestHost.settingsFile()
        press("delete")
        tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
        mouseClick(findChild(DialogYesNo.shown.footer, "cancel"))
        tryVerify(() => DialogYesNo.shown === null)
        compare(stack.currentItem.objectName, "optionRoute")
        compare(TestHost.settingsFile(), settingsBefore)
        compare(TestHost.accountFiles().length, 1)
        compare(PasswordSingleton.password, "1234")
    }

    function test_deleteRemovesEverythingButTheBackup() {
        addAccounts(["GitHub", "Google"])
        openOptions()
        press("localExport")
        const backup = TestHost.backupFile()
        press("delete")
        tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
        mouseClick(findChild(DialogYesNo.shown.footer, "delete"))
        tryVerify(() => stack.depth === 1 && !stack.busy && DialogYesNo.shown === null)
        compare(newNotices(), ["File saved!", "Removal successful"])
        compare(PasswordSingleton.password, "")
        compare(stack.currentItem.objectName, "pinRoute")
        tryVerify(() => findChild(stack.currentItem, "retryInput") !== null) // registration
        tryVerify(() => TestHost.settingsFile() === "{}")
        compare(TestHost.accountFiles(), [])
        compare(TestHost.backupFile(), backup)
    }

    // After Delete no object in a bucket counts as this installation's: the next export from here
    // keeps it first.
    function test_deleteForgetsWhichCloudObjectWasOurs() {
        addAccounts(["GitHub"])
        const options = openOptions()
        cloudDone.target = options.option
        cloudDone.clear()
        fillCloud(serverValues("options"))
        press("cloudExport")
        cloudDone.wait(60000)
        compare(newNotices(), ["File saved!", "Export completed successfully!"])
        verify(TestHost.cloudEtagFile() !== "")
        press("delete")
        tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
        mouseClick(findChild(DialogYesNo.shown.footer, "delete"))
        tryVerify(() => stack.currentItem.objectName === "pinRoute" && !stack.busy)
        compare(TestHost.cloudEtagFile(), "")
    }

    function test_wholeLife() {
        settings.clearAll()
        cleaner.dataDelete()
        PasswordSingleton.password = ""
        stack = createTemporaryObject(pinStack, testCase)
        register("2580")
        const issuers = ["GitHub", "Google", "Dropbox"]
        const secrets = ["JBSWY3DPEHPK3PXP", "GEZDGNBVGY3TQOJQ", "MFRGGZDFMZTWQ2LK"]
        for (let i = 0; i < issuers.length; ++i)
            verify(home().home.add(secrets[i], issuers[i], "me" + i))
        tryVerify(() => home().home.model.rowCount() === 3)
        const codes = secrets.map(s => UI.getCode(s))

        let options = openOptions()
        cloudDone.target = options.option
        cloudDone.clear()
        fillCloud(serverValues("options"))
        press("cloudExport")
        cloudDone.wait(60000)
        verify(newNotices().includes("Export completed successfully!"))

        press("delete")
        tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
        mouseClick(findChild(DialogYesNo.shown.footer, "delete"))
        tryVerify(() => stack.depth === 1 && !stack.busy)
        register("2580")
        compare(home().home.model.rowCount(), 0)

        options = openOptions()
        compare(input("url").field.text, "") // the settings went with the rest
        cloudDone.target = options.option
        cloudDone.clear()
        noticesBefore = TestHost.notices.length
        fillCloud(serverValues("options"))
        press("cloudImport")
        cloudDone.wait(60000)
        compare(newNotices(), ["Decryption was successful", "Import completed successfully!"])
        mouseClick(findChild(options, "backButton"))
        tryVerify(() => stack.depth === 1 && !stack.busy)
        const model = home().home.model
        tryVerify(() => model.rowCount() === 3)
        const restored = {}
        for (let i = 0; i < 3; ++i)
            restored[model.data(model.index(i, 0), 258)] = model.data(model.index(i, 0), 260)
        for (let i = 0; i < issuers.length; ++i)
            compare(restored[issuers[i]], codes[i], issuers[i])
    }

    // Starts a cloud transfer and catches it on its way: its first bytes wait in the relay.
    function startHeld(button) {
        const before = TestHost.s3Connections()
        TestHost.holdS3(true)
        press(button)
        tryVerify(() => TestHost.s3Connections() > before)
    }

    // Back to the home screen; the options screen is gone, not merely covered.
    function goBack(options) {
        mouseClick(findChild(options, "backButton"))
        tryVerify(() => stack.depth === 1 && !stack.busy)
        tryVerify(() => options.objectName !== "optionRoute")
    }

    // Exports the accounts to the bucket, then loses all but the last one.
    function exportThenLoseAccounts(issuers) {
        addAccounts(issuers)
        const options = openOptions()
        cloudDone.target = options.option
        cloudDone.clear()
        fillCloud(serverValues("options"))
        press("cloudExport")
        cloudDone.wait(60000)
        compare(newNotices(), ["File saved!", "Export completed successfully!"])
        const model = home().home.model
        while (model.rowCount() > 1)
            home().home.remove(model.data(model.index(0, 0), 257))
        noticesBefore = TestHost.notices.length
        return options
    }

    function test_goingBackLetsAnExportEnd() {
        addAccounts(["GitHub", "Google"])
        const options = openOptions()
        fillCloud(serverValues("options"))
        startHeld("cloudExport")
        compare(newNotices(), ["File saved!"])
        goBack(options)
        TestHost.holdS3(false)
        tryVerify(() => newNotices().length === 2, 60000)
        compare(newNotices(), ["File saved!", "Export completed successfully!"])
        verify(crypto.decrypt(TestHost.backupFile(), "backup-pw", false) !== "")
    }

    function test_goingBackLetsAnImportEnd() {
        const options = exportThenLoseAccounts(["GitHub", "Google", "Amazon"])
        const model = home().home.model
        compare(model.rowCount(), 1)
        startHeld("cloudImport")
        goBack(options)
        compare(newNotices(), [])
        TestHost.holdS3(false)
        tryVerify(() => newNotices().length === 2, 60000)
        compare(newNotices(), ["Decryption was successful", "Import completed successfully!"])
        tryVerify(() => model.rowCount() === 3)
        tryCompare(findChild(home(), "accountList"), "count", 3)
    }

    // Each ends the running import first: nothing it would say or write comes afterwards.
    function test_lockingEndsARunningImport_data() {
        return [{ tag: "Logout" }, { tag: "Delete" }, { tag: "desktop lock on the home screen" }]
    }

    function test_lockingEndsARunningImport(data) {
        const options = exportThenLoseAccounts(["GitHub", "Google"])
        startHeld("cloudImport")
        if (data.tag === "Logout") {
            press("logout")
            tryVerify(() => stack.currentItem.objectName === "pinRoute" && !stack.busy)
            compare(newNotices(), [])
        } else if (data.tag === "Delete") {
            press("delete")
            tryVerify(() => DialogYesNo.shown !== null && DialogYesNo.shown.opened)
            mouseClick(findChild(DialogYesNo.shown.footer, "delete"))
            tryVerify(() => stack.currentItem.objectName === "pinRoute" && !stack.busy)
            compare(newNotices(), ["Removal successful"])
        } else {
            goBack(options)
            TestHost.lockSession()
            compare(newNotices(), [])
        }
        const shown = TestHost.notices.length
        const files = TestHost.accountFiles()
        TestHost.holdS3(false)
        // The transfer's connection closes once it has ended, whichever way it ended.
        tryVerify(() => TestHost.s3OpenConnections() === 0, 60000)
        compare(TestHost.notices.length, shown)
        compare(TestHost.accountFiles(), files)
    }

    // Registers a PIN through the registration panel and waits for the home screen.
    function register(pin) {
        tryVerify(() => {
            const retry = findChild(stack.currentItem, "retryInput")
            return settings.ready && retry !== null && retry.visible
        })
        type("pinInput", pin)
        type("retryInput", pin)
        mouseClick(findChild(stack.currentItem, "goButton"))
        tryVerify(() => stack.currentItem.objectName === "homePage" && !stack.busy)
        tryVerify(() => stack.currentItem.home.model !== null)
        compare(PasswordSingleton.password, pin)
    }
}
