// report: fingerprints of any number of machines or profiles on one HTML
// page, the model (report_model.h) rendered (report_html.h).
#pragma once

#include <string>
#include <vector>

#include "formats/fingerprint_file.h"
#include "locate/report_html.h"
#include "locate/report_model.h"

namespace velmora::locate {

// `names[i]` names `files[i]`. Throws RefusedFile as ReportModelOf does.
inline std::string ReportPage(const std::vector<FingerprintFile>& files, const std::vector<std::string>& names) {
  return ReportHtml(ReportModelOf(files, names));
}

}  // namespace velmora::locate
