# The archive backend of the pack mode: a built-in ZIP writer on POSIX, PowerShell on Windows.
# Sets OVELAN_PLATFORM_SOURCES and OVELAN_PLATFORM_LIBS for ovelan_core.
set(OVELAN_PLATFORM_SOURCES "")
set(OVELAN_PLATFORM_LIBS "")
