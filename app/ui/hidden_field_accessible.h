#pragma once

namespace tarnel {

// From then on, a text field whose echo mode hides what is typed (a PIN, a password, the cloud
// secret) answers screen readers and every other client of the accessibility bus with one mask
// character per typed one; its name, role, description, caret and actions stay Qt's. Fields that
// show their text read as Qt reads them. Every text field finds its characters, words, sentences
// and lines itself: Qt's own search loops forever on some (the word at the end of a text), which
// would hang the program for any screen reader reading by word. Once per process, after Qt Quick
// is loaded.
void installHiddenFieldAccessible();

} // namespace tarnel
