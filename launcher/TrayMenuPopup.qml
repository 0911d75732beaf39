import QtQuick

// The tray icon's menu at an X11 tray, drawn as the desktop's own menus are: one row per entry,
// a check box before the checkable ones. The launcher fills, places, opens and closes it.
Window {
    id: popup

    // Each {text, checkable, checked}, in the order shown.
    required property var entries
    property int current: -1

    signal picked(int index)
    signal dismissed

    readonly property int rowHeight: 22
    readonly property int textStart: 28

    flags: Qt.Popup | Qt.FramelessWindowHint | Qt.BypassWindowManagerHint
    color: "#ffffff"
    width: 2 + textStart + 30 + Math.max(72, ...entries.map(entry => metrics.advanceWidth(entry.text)))
    height: 2 + 2 + rowHeight * entries.length

    FontMetrics {
        id: metrics
    }

    Item {
        anchors.fill: parent
        focus: true
        Accessible.role: Accessible.PopupMenu

        Keys.onUpPressed: popup.current = popup.current <= 0 ? popup.entries.length - 1 : popup.current - 1
        Keys.onDownPressed: popup.current = (popup.current + 1) % popup.entries.length
        Keys.onReturnPressed: if (popup.current >= 0) popup.picked(popup.current)
        Keys.onEnterPressed: if (popup.current >= 0) popup.picked(popup.current)
        Keys.onSpacePressed: if (popup.current >= 0) popup.picked(popup.current)
        Keys.onEscapePressed: popup.dismissed()

        Column {
            y: 2

            Repeater {
                model: popup.entries

                delegate: Rectangle {
                    id: row

                    required property var modelData
                    required property int index
                    readonly property bool highlighted: popup.current === index

                    // As wide as the menu, frame included: a click on its edge still picks.
                    width: popup.width
                    height: popup.rowHeight
                    color: highlighted ? "#308cc6" : "transparent"
                    Accessible.role: modelData.checkable ? Accessible.CheckBox : Accessible.MenuItem
                    Accessible.name: modelData.text
                    Accessible.checkable: modelData.checkable
                    Accessible.checked: modelData.checked
                    Accessible.onPressAction: popup.picked(index)

                    Rectangle {
                        visible: row.modelData.checkable
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 13
                        height: 13
                        radius: 2
                        color: "#ffffff"
                        border.color: row.highlighted ? "#ffffff" : "#8f8f8f"

                        Text {
                            anchors.centerIn: parent
                            visible: row.modelData.checked
                            text: "\u2713"
                            font.pixelSize: 11
                            color: "#000000"
                        }
                    }

                    Text {
                        x: popup.textStart
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.text
                        color: row.highlighted ? "#ffffff" : "#000000"
                    }

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: popup.current = row.index
                        onExited: if (popup.current === row.index) popup.current = -1
                        onClicked: popup.picked(row.index)
                    }
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: "#a8a8a8"
        }
    }
}
