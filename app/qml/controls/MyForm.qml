import QtQuick

// Holds form fields anywhere inside it and validates them all at once.
Item {
    id: root

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height

    // Shows each field's message under it; true when every field is valid.
    function validate(): bool {
        let valid = true
        for (const field of root.fields())
            valid = field.validate() && valid
        return valid
    }

    // Takes every field's message away.
    function clearMessages() {
        for (const field of root.fields())
            field.errorText = ""
    }

    function fields(): var {
        const found = []
        const pending = [root]
        while (pending.length > 0) {
            const item = pending.shift()
            if (item !== root && item.formField === true)
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                pending.push(item.children[i])
        }
        return found
    }
}
