#include "export_formats.h"

namespace tarnel::exports {

std::optional<ExportReading> readProton(const Input & /*input*/)
{
    return std::nullopt;
}

} // namespace tarnel::exports
