#include "csv_rows.h"

namespace tarnel {

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

CsvRows::Status CsvRows::next(QStringList &fields)
{
    fields.clear();
    // Blank lines between records are no records.
    while (_at < _text.size() && isLineEnd(_text[_at]))
        ++_at;
    if (_at >= _text.size())
        return Status::End;

    QString field;
    for (;;) {
        if (_at < _text.size() && _text[_at] == u'"') {
            ++_at;
            for (;;) {
                const qsizetype quote = _text.indexOf(u'"', _at);
                if (quote < 0)
                    return Status::Malformed;
                field.append(_text.sliced(_at, quote - _at));
                _at = quote + 1;
                if (_at < _text.size() && _text[_at] == u'"') {
                    field.append(u'"');
                    ++_at;
                } else {
                    break;
                }
            }
            if (_at < _text.size() && _text[_at] != u',' && !isLineEnd(_text[_at]))
                return Status::Malformed;
        } else {
            qsizetype end = _at;
            while (end < _text.size() && _text[end] != u',' && !isLineEnd(_text[end]))
                ++end;
            field.append(_text.sliced(_at, end - _at));
            _at = end;
        }
        fields.append(std::move(field));
        field = QString();
        if (_at >= _text.size())
            return Status::Record;
        if (_text[_at] == u',') {
            ++_at;
            continue;
        }
        // CRLF, or LF alone, or CR alone.
        if (_text[_at] == u'\r')
            ++_at;
        if (_at < _text.size() && _text[_at] == u'\n')
            ++_at;
        return Status::Record;
    }
}

} // namespace tarnel
