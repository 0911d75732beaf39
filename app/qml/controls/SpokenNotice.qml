import QtQuick

// Tells a screen reader a message the moment it is said: readers speak a notification as it
// comes into view, so each say() brings it into view anew. Nothing is drawn; the message stays on
// the accessibility bus until the next say().
Item {
    id: root

    property string text: ""

    // An empty message takes the last one away.
    function say(message: string) {
        root.text = message
        root.visible = false
        root.visible = message !== ""
    }

    visible: false
    width: 1
    height: 1
    Accessible.role: Accessible.Notification
    Accessible.name: root.text
}
