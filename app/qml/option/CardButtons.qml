import QtQuick

// The buttons of a card, at its right edge.
Item {
    default property alias buttons: row.data

    width: parent ? parent.width : row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.right: parent.right
        spacing: 8
    }
}
