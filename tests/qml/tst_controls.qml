import QtQuick
import QtTest
import App
import TestSupport

TestCase {
    id: testCase
    name: "Controls"
    when: windowShown
    visible: true
    width: 340
    height: 500

    Component {
        id: formComponent

        MyForm {
            id: form
            width: 300
            property alias first: first
            property alias second: second
            property alias search: search
            property alias firstText: firstText
            property alias secondText: secondText
            property alias searchText: searchText

            TextController { id: firstText }
            TextController { id: secondText }
            TextController { id: searchText }

            Column {
                width: parent.width
                spacing: 8
                MyInput { id: first; width: parent.width; controller: firstText; labelText: "Secret" }
                MyInput { id: second; width: parent.width; controller: secondText; labelText: "Issuer" }
                MySearch { id: search; width: parent.width; controller: searchText }
            }
        }
    }

    Component {
        id: buttonComponent
        MyButton { text: "Go" }
    }

    SignalSpy {
        id: changeSpy
        signalName: "change"
    }

    function init() {
        changeSpy.clear()
        changeSpy.target = null
    }

    function messageOf(field) {
        return findChild(field, "errorMessage")
    }

    function test_validation_data() {
        return [
            { tag: "empty fails under that field only", first: "", second: "x", search: "x",
              valid: false, errors: [true, false, false] },
            { tag: "one space passes", first: " ", second: "x", search: "x",
              valid: true, errors: [false, false, false] },
            { tag: "every empty field shows it", first: "", second: "", search: "",
              valid: false, errors: [true, true, true] },
        ]
    }

    function test_validation(data) {
        const form = createTemporaryObject(formComponent, testCase)
        form.firstText.text = data.first
        form.secondText.text = data.second
        form.searchText.text = data.search
        compare(form.validate(), data.valid)
        const fields = [form.first, form.second, form.search]
        for (let i = 0; i < fields.length; ++i) {
            const message = messageOf(fields[i])
            compare(message.visible, data.errors[i], "field " + i)
            if (data.errors[i])
                compare(message.text, "Please enter some text")
        }
    }

    function test_messageStaysUntilTheNextValidationFindsText() {
        const form = createTemporaryObject(formComponent, testCase)
        form.secondText.text = "x"
        form.searchText.text = "x"
        verify(!form.validate())
        form.first.field.forceActiveFocus()
        keyClick(Qt.Key_A)
        verify(messageOf(form.first).visible)
        verify(form.validate())
        verify(!messageOf(form.first).visible)
    }

    function test_onChangeGetsTheWholeTextOncePerKey_data() {
        return [{ tag: "MyInput", field: "first" }, { tag: "MySearch", field: "search" }]
    }

    function test_onChangeGetsTheWholeTextOncePerKey(data) {
        const form = createTemporaryObject(formComponent, testCase)
        const field = form[data.field]
        changeSpy.target = field
        ;(field.field || field).forceActiveFocus()
        keyClick(Qt.Key_A)
        compare(changeSpy.count, 1)
        compare(changeSpy.signalArguments[0][0], "a")
        keyClick(Qt.Key_B)
        compare(changeSpy.count, 2)
        compare(changeSpy.signalArguments[1][0], "ab")
        compare(field.controller.text, "ab")
        // A change by the screen itself is no edit.
        field.controller.text = "reset"
        compare(changeSpy.count, 2)
    }

    function test_passwordHide_data() {
        return [
            { tag: "omitted", hide: undefined, echo: TextInput.Normal },
            { tag: "true", hide: true, echo: TextInput.Password },
        ]
    }

    function test_passwordHide(data) {
        const form = createTemporaryObject(formComponent, testCase)
        if (data.hide !== undefined)
            form.first.passwordHide = data.hide
        compare(form.first.field.echoMode, data.echo)
    }

    function visibleTexts(item) {
        let texts = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.visible && child.text !== undefined && child.text !== ""
                    && child.echoMode === undefined)
                texts.push(child.text)
            texts = texts.concat(visibleTexts(child))
        }
        return texts
    }

    function test_noLabelWithoutLabelText() {
        const form = createTemporaryObject(formComponent, testCase)
        compare(visibleTexts(form.first), ["Secret"])
        form.first.labelText = ""
        compare(visibleTexts(form.first), [])
        // Screen readers still get a name for it.
        form.first.accessibleName = "Secret key"
        compare(form.first.field.Accessible.name, "Secret key")
    }

    // A hidden field keeps its name once a screen reader is on: the field flags itself a password
    // edit then (done here by hand, as no reader runs offscreen), and a flagged field reads unnamed.
    function test_hiddenFieldKeepsItsName_data() {
        return [
            { tag: "hidden from the start", hideFirst: true },
            { tag: "hidden afterwards", hideFirst: false },
        ]
    }
    function test_hiddenFieldKeepsItsName(data) {
        const form = createTemporaryObject(formComponent, testCase)
        const field = form.first.field
        if (data.hideFirst)
            form.first.passwordHide = true
        field.Accessible.passwordEdit = true
        form.first.passwordHide = true
        compare(field.echoMode, TextInput.Password)
        compare(field.Accessible.name, "Secret")
        form.first.labelText = "Enctypt password"
        compare(field.Accessible.name, "Enctypt password")
    }

    function test_buttonLabelColour_data() {
        return [
            { tag: "neutral", danger: false, accent: false, light: "#2196f3", dark: "#2196f3" },
            { tag: "accent", danger: false, accent: true, light: "#4caf50", dark: "#4caf50" },
            { tag: "danger", danger: true, accent: false, light: "#f44336", dark: "#f44336" },
            { tag: "danger wins", danger: true, accent: true, light: "#f44336", dark: "#f44336" },
        ]
    }

    function test_buttonLabelColour(data) {
        const button = createTemporaryObject(buttonComponent, testCase,
                                             { danger: data.danger, accent: data.accent })
        const label = findChild(button, "button").contentItem
        for (const dark of [false, true]) {
            TestHost.dark = dark
            compare(String(label.color), dark ? data.dark : data.light)
        }
        TestHost.dark = false
    }

    function test_buttonsRunOnPressedOnEveryClick() {
        const button = createTemporaryObject(buttonComponent, testCase)
        const spy = createTemporaryObject(signalSpyComponent, testCase,
                                          { target: button, signalName: "pressed" })
        mouseClick(button)
        mouseClick(button)
        compare(spy.count, 2)
        compare(findChild(button, "button").Accessible.name, "Go")
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    Component {
        id: tabPage

        Column {
            property alias first: first
            property alias second: second
            TextController { id: text1 }
            TextController { id: text2 }
            MyInput { id: first; width: 300; controller: text1; labelText: "PIN" }
            MyInput { id: second; width: 300; controller: text2 }
            MyButton { objectName: "go"; text: "Go" }
            MyIconButton { objectName: "finger"; icon: "\u2756"; accessibleName: "Fingerprint" }
        }
    }

    function test_tabReachesEveryControl() {
        const page = createTemporaryObject(tabPage, testCase)
        page.first.field.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(page.second.field.activeFocus)
        keyClick(Qt.Key_Tab)
        verify(findChild(findChild(page, "go"), "button").activeFocus)
        keyClick(Qt.Key_Tab)
        const finger = findChild(findChild(page, "finger"), "button")
        verify(finger.activeFocus)
        compare(finger.Accessible.name, "Fingerprint")
    }
}
