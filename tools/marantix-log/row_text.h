// One contact as a 78-character row, laid out as the database browser lists it, in UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "logdb/contact_record.h"

namespace mx::logtool {

std::string RowText(const ContactRecord& c, std::string_view date_order);

}  // namespace mx::logtool
