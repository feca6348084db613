#pragma once
// The ratings, notifications and utility service packages under the names that the game code
// uses.

namespace ratings {}
namespace notifications {}
namespace invoices {}
namespace internationalization {}
namespace ads {}
namespace geoip {}
namespace logs {}
namespace violations {}
namespace surveys {}
namespace gdpr {}
namespace webapp {}

namespace Zestory {

namespace SvRatings = ::ratings;
namespace SvNotifications = ::notifications;
namespace SvInvoices = ::invoices;
namespace SvInternationalization = ::internationalization;
namespace SvAds = ::ads;
namespace SvGeoip = ::geoip;
namespace SvLogs = ::logs;
namespace SvViolations = ::violations;
namespace SvSurveys = ::surveys;
namespace SvGdpr = ::gdpr;
namespace SvWebapp = ::webapp;

}  // namespace Zestory
