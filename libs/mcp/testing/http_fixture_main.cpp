// Writes the test production to the folder named on the command line and
// serves it for editing over local HTTP on a free port with the given token:
// prints the address as one line, serves until standard input ends. Budget
// account a1 and lookbook board b1 are added first, so that every write tool
// has something to write to.
#include "mcp/http.hpp"
#include "mcp/testing/fixture.hpp"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Expected the folder of the new bundle and the bearer token.\n";
    return 1;
  }
  auto served = kelvo::mcp::testing::serve_fixture(argv[1], kelvo::mcp::McpScope::Edit);
  if (!served) {
    std::cerr << kelvo::store::to_string(served.error()) << '\n';
    return 1;
  }
  kelvo::budget_edit::Account account;
  account.id = "a1";
  account.value = kelvo::BudgetAccount{.code = "2100", .name = "Camera"};
  for (const kelvo::Command& command : {kelvo::Command{kelvo::command::EditBudget{.edit = account}},
                                        kelvo::Command{kelvo::command::SetBoard{.id = "b1",
                                        .value = kelvo::Board{.name = "Looks"}}}}) {
    const auto written = served->write(command);
    if (!written || *written->value().find("isError") != kelvo::json::Value(false)) {
      std::cerr << "The extra records could not be written.\n";
      return 1;
    }
  }
  auto server = kelvo::mcp::HttpServer::bind_with_token(0, argv[2], std::move(*served));
  if (!server) {
    std::cerr << server.error() << '\n';
    return 1;
  }
  server->start();
  std::cout << server->url() << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  const auto stopped = server->stop();
  return stopped && *stopped ? 0 : 1;
}
