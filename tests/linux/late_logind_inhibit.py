'''logind's Inhibit answering late, or never: an overlay on python3-dbusmock's
logind template, for a mock already running it. Load it with the mock's
AddTemplate(PATH, {"InhibitDelayMs": ms}); a negative delay never answers.

The inhibitor is listed (ListInhibitors) from the call on, since the mock holds
its end of the pipe until the answer is sent; after that, it is listed as long
as the caller keeps the descriptor open. The rest of the mock keeps answering
while an Inhibit waits.
'''

import os

import dbus
from gi.repository import GLib
from dbusmock import mockobject

BUS_NAME = 'org.freedesktop.login1'
MAIN_OBJ = '/org/freedesktop/login1'
MAIN_IFACE = 'org.freedesktop.login1.Manager'
SYSTEM_BUS = True


def load(mock, parameters):
    mock.inhibit_delay_ms = int(parameters.get('InhibitDelayMs', 0))


@dbus.service.method(MAIN_IFACE, in_signature='ssss', out_signature='h', async_callbacks=('reply', 'error'))
def Inhibit(self, what, who, why, mode, reply, error):  # pylint: disable=unused-argument
    if not hasattr(mockobject, 'inhibitors'):
        mockobject.inhibitors = []
    fd_r, fd_w = os.pipe()
    inhibitor = (what, who, why, mode, 1000, 123456)
    mockobject.inhibitors.append(inhibitor)

    def dropped(fd, _cond):
        os.close(fd)
        mockobject.inhibitors.remove(inhibitor)
        return False

    GLib.unix_fd_add_full(GLib.PRIORITY_HIGH, fd_r, GLib.IO_HUP, dropped)

    def answer():
        reply(fd_w)
        os.close(fd_w)
        return False

    if self.inhibit_delay_ms >= 0:
        GLib.timeout_add(self.inhibit_delay_ms, answer)
