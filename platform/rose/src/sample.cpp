/*
 * Builds one model in a single pass: classes first, then state and activity machines, diagrams, a
 * scenario, use cases, components and deployment, with tool properties last. Handles returned
 * early are passed on later, so declarations must stay above their uses: acct, for one, becomes
 * the class of a flow object and of a scenario object and is assigned to a module. The finished
 * fixture goes back to the caller.
 */
#include <platform/rose/sample.hpp>

namespace platform::rose {

Fixture BuildSample(std::string modelName) {
  Fixture f{std::move(modelName)};
  // The text holds double quotes, a line break and a tab, so a writer that puts it in quotes has
  // to escape it.
  auto bank = f.logicalView().category("Banking").global(true).doc("Retail \"core\"\n\tline two");
  auto core = f.logicalView().category("Core");
  auto inner = bank.category("Inner");
  auto acct = bank.cls("Account").abstract(true).access(Access::Public);
  acct.attribute("balance", "Money", "0").access(Access::Private).derived(true);
  auto deposit = acct.op("deposit", "void");
  deposit.param("amount", "Money").precondition("amount > 0").exceptions("Overdraft");
  auto iface = bank.cls("IAudit").stereotype("Interface");
  auto base = bank.cls("Base");
  auto customer = bank.cls("Customer").persistent(true);
  auto list = bank.cls("List").classKind("ParameterizedClass").formal("T", "class");
  // Made through acct, not bank, so Ledger is a class within a class rather than a sibling of
  // Account.
  auto ledger = acct.nested("Ledger");
  auto detail = inner.cls("Detail").classKind("InstantiatedClass");
  acct.realizes(iface);
  acct.inherits(base).access(Access::Protected);
  ledger.dependsOn(customer);
  detail.instantiates(list);
  // The target is given as a name, and no class called Missing is built here, so there is no node
  // to pass as the other relations do.
  detail.relatesUnresolved(Kind::InheritRelation, "Nowhere::Missing");
  Relate(Kind::DependencyRelation, bank.node(), core.node());
  bank.dependsOn(core);
  // The handle is kept because the scenario's link further down names this association.
  auto holding = f.associate(acct, customer).roleA("holder", "1").roleB("accounts", "0..*");
  holding.role(2).navigable(true).aggregate(true).qualifier("number", "Integer");
  auto history = bank.cls("History");
  f.associate(acct, history).associationClass(bank.cls("Entry"));

  auto life = acct.stateMachine("Life");
  auto start = life.initial("start");
  auto open = life.state("Open").entry("log").exit("unlog").doing("serve").internal("audit", "count");
  auto closed = life.final("Closed");
  start.to(open);
  open.to(closed, "close").guard("balance == 0").action("archive").send("notify", "Bank", "id");
  // Named as an import names a composite state's nested machine.
  auto sub = open.machine("OpenStates");
  // Frozen is created inside the call that makes the transition to it, while Held gets no
  // transition at all.
  auto active = sub.state("Active");
  active.to(sub.state("Frozen"), "freeze");
  sub.state("Held");
  life.stateDiagram("Life").show(open.node());

  auto flow = bank.stateMachine("Flow");
  auto check = flow.activity("Check");
  auto choose = flow.decision("Choose");
  auto join = flow.sync("Join");
  check.to(choose);
  choose.to(join, "done");
  // The lane takes the addresses of existing handles, so check and choose must be declared before
  // it. Join is left out of the lane, and Fill and Slip are added afterwards.
  flow.swimLane("Clerk", {&check, &choose});
  auto fill = flow.activity("Fill");
  auto slip = flow.object("Slip", &acct.node());
  // The object flow runs Fill to Slip to Check. Slip stands for an Account, and the state passed
  // here is Open from the Life machine, not a state of Flow.
  fill.flowTo(slip, &open.node());
  slip.flowTo(check);
  auto activity = flow.activityDiagram("Flow");
  activity.show(check.node()).at(10, 20);
  activity.show(join.node()).set("horizontal", true);

  auto main = bank.classDiagram("Main").doc("overview");
  main.show(acct).at(100, 80).size(160, 90).fill(255, 255, 204).set("showAllAttributes", true);
  main.show(customer).line(0, 0, 128).font("Courier", 12);
  main.note("remember", 2);

  auto scenario = bank.scenarioDiagram("Open account", 1);
  auto teller = scenario.object("teller");
  auto account = scenario.object("account", &acct).multiple(true).persistence(1);
  scenario.link(teller, account, &holding);
  // The messages are added against their numbers: "second" with 2 comes before "first" with 1.
  // Call order and number therefore differ, and swapping the two lines would lose that difference.
  scenario.message("second", teller, account, 2);
  scenario.message("first", account, teller, 1);
  scenario.diagram().show(teller.node());
  scenario.diagram().show(account.node());

  auto uc = f.useCaseView();
  auto withdraw = uc.useCase("Withdraw");
  auto transact = uc.useCase("Transact");
  withdraw.inherits(transact);
  // The association crosses views: a use case at one end, a class of the logical view at the
  // other.
  f.associate(withdraw, customer);
  withdraw.classDiagram("Withdraw overview").show(withdraw);
  withdraw.scenarioDiagram("Withdraw flow", 2);
  withdraw.stateMachine("Steps").state("Asking");
  auto ucd = uc.classDiagram("Use cases");
  ucd.show(withdraw);
  ucd.show(transact);

  // This Core is a subsystem of the component view, separate from the logical category of the same
  // name. Its dependency on Util runs the same way as that of the modules inside them.
  auto coreSubsystem = f.component().subsystem("Core");
  auto mainModule = coreSubsystem.module("core_main").language("C++");
  auto util = f.component().subsystem("Util");
  auto utilModule = util.module("util").language("C++");
  mainModule.dependsOn(utilModule);
  coreSubsystem.dependsOn(util);
  acct.assignTo(mainModule);
  coreSubsystem.moduleDiagram("Core modules").show(mainModule.node());

  auto printer = f.deployment().device("Printer").characteristics("laser");
  auto host = f.deployment().processor("Host");
  // The pair is connected from both ends here, and related once more below through the free
  // function, from host to printer.
  printer.connect(host);
  host.connect(printer);
  host.process("spooler");
  f.deployment().processor("Hidden", false);
  Relate(Kind::ConnectionRelation, host.node(), printer.node());

  // A property is addressed by its element, a tool and a name. The first two belong to the
  // operation deposit, not to its class.
  f.property(deposit, "UML", "MethodBody", "balance += amount;");
  f.property(deposit, "UML", "MethodLanguage", "C++");
  f.property(customer, "cg", "GenerateGet", "True");
  return f;
}

}  // namespace platform::rose
