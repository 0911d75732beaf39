# The Debian package: `cpack -G DEB` in the build folder (scripts/package does it all).
# It holds what the install step puts in place for users (component "runtime"), nothing else.

set(CPACK_PACKAGE_NAME tarnel-auth)
set(CPACK_PACKAGE_VENDOR "The Tarnel Auth developers")
set(CPACK_PACKAGE_CONTACT "The Tarnel Auth developers <auth@tarnel.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};runtime;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Under the summary line, which is the project's description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Tarnel Auth shows the current six-digit TOTP code of every account, copies a
code with one click, keeps everything encrypted under a PIN, and backs the
accounts up to a file or an S3 bucket. It lives in the system tray; where the
desktop has no tray it is an ordinary window.]])

# What the linker sees comes from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What Qt loads at run time and no linker sees: the QML modules the screens import, the platform
# plugins (X11 and Wayland), the image formats the QR reader opens, the icon engine that draws the
# symbolic tray icon, the Secret Service client QtKeychain opens, a font; and what the program
# opens itself: libnettle and libcrypto at the first call into each, libjpeg for the PIN panel's
# picture.
set(CPACK_DEBIAN_PACKAGE_DEPENDS [[
qml6-module-qtquick,
qml6-module-qtquick-controls,
qml6-module-qtquick-templates,
qml6-module-qtquick-layouts,
qml6-module-qtquick-window,
qml6-module-qtqml-workerscript,
qml6-module-qtquick-dialogs,
qml6-module-qt-labs-folderlistmodel,
qt6-qpa-plugins,
qt6-wayland,
qt6-image-formats-plugins,
libqt6svg6,
libsecret-1-0,
fonts-dejavu-core,
libnettle8 (>= 3.7),
libjpeg62-turbo (>= 1:2.0),
libssl3 (>= 3.0.0)]])
string(REGEX REPLACE "[ \n]+" " " CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
string(STRIP "${CPACK_DEBIAN_PACKAGE_DEPENDS}" CPACK_DEBIAN_PACKAGE_DEPENDS)
# The program builds on Qt Quick's private classes (a text field's accessible item), whose layout
# may change with any Qt release: only the Qt it was built with may run it. Debian's Qt libraries
# provide these packages for just that.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
       ", qt6-base-abi (= ${Qt6Core_VERSION}), qt6-declarative-abi (= ${Qt6Quick_VERSION})")

include(CPack)
