'''A freedesktop screen saver, published at both paths desktops use, for tests on a private
session bus. Signals are sent through the mock's EmitSignal.
'''

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [('GetActive', '', 'b', 'ret = False')])
    mock.AddObject('/ScreenSaver', MAIN_IFACE, {}, [('GetActive', '', 'b', 'ret = False')])
