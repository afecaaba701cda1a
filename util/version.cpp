// The version the command reports.
namespace trellex {
const char* const version = "0.0.9";
}
