# Set-up of the keyboard-controller helper, for the package's postinst ("configure"): source it
# or paste it in. Needs groupadd (passwd), setcap (libcap2-bin: a Depends of the package) and
# dpkg-statoverride. Safe to run again on every configure: dpkg unpacks the helper afresh on an
# upgrade, which drops its owner, mode and capabilities.
#
# The helper runs as the user who starts it. Only members of the vane group can execute it, and
# the file grants it two capabilities in its permitted set only (not effective): it raises
# cap_sys_rawio once at start for ioperm on ports 0x21, 0x60 and 0x64 and then drops it for
# good, and raises cap_dac_read_search only around opening a validated /dev/input/event*
# character device. README.md ("Hardware access") says why.
vane_helper=/usr/libexec/magvane/vane-kbc-helper

if ! getent group vane >/dev/null; then
  groupadd --system vane
fi
# An administrator's dpkg-statoverride for the helper wins over the package's owner and mode.
if ! dpkg-statoverride --list "$vane_helper" >/dev/null 2>&1; then
  chown root:vane "$vane_helper"
  chmod 0750 "$vane_helper"
fi
if ! setcap cap_sys_rawio,cap_dac_read_search+p "$vane_helper"; then
  echo "magvane: could not give $vane_helper its capabilities (a file system without" \
    "extended attributes?); the reader then works only with the programs run as root" >&2
fi
