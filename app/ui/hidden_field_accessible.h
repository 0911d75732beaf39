#pragma once

namespace tarnel {

// From then on, a text field whose echo mode hides what is typed (a PIN, a password, the cloud
// secret) answers screen readers and every other client of the accessibility bus with one mask
// character per typed one; its name, role, description, caret and actions stay Qt's. Fields that
// show their text are left as Qt makes them. Once per process, after Qt Quick is loaded.
void installHiddenFieldAccessible();

} // namespace tarnel
