// The EMF side of the scale benchmark: a dynamic Ecore metamodel of the same shape as the UML
// model the scale driver builds (classes with attributes, operations and their parameters,
// generalizations, associations with their ends, a stereotype, tagged values, nested packages),
// the same N-class model, saved as XMI and loaded back.
//
//   java EmfScale save N FILE [REPS]   build the model, save it REPS times
//   java EmfScale load FILE [REPS]     load FILE REPS times
//
// Each prints one line of "key=value" fields; times are the best of REPS runs.

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

import org.eclipse.emf.common.util.EList;
import org.eclipse.emf.common.util.TreeIterator;
import org.eclipse.emf.common.util.URI;
import org.eclipse.emf.ecore.EAttribute;
import org.eclipse.emf.ecore.EClass;
import org.eclipse.emf.ecore.EClassifier;
import org.eclipse.emf.ecore.EEnum;
import org.eclipse.emf.ecore.EEnumLiteral;
import org.eclipse.emf.ecore.EObject;
import org.eclipse.emf.ecore.EPackage;
import org.eclipse.emf.ecore.EReference;
import org.eclipse.emf.ecore.EStructuralFeature;
import org.eclipse.emf.ecore.EcoreFactory;
import org.eclipse.emf.ecore.EcorePackage;
import org.eclipse.emf.ecore.resource.Resource;
import org.eclipse.emf.ecore.resource.ResourceSet;
import org.eclipse.emf.ecore.resource.impl.ResourceSetImpl;
import org.eclipse.emf.ecore.util.EcoreUtil;
import org.eclipse.emf.ecore.xmi.XMLResource;
import org.eclipse.emf.ecore.xmi.impl.XMIResourceFactoryImpl;
import org.eclipse.emf.ecore.xmi.impl.XMIResourceImpl;
import org.eclipse.emf.ecore.xmi.impl.XMLParserPoolImpl;

public final class EmfScale {
  // The same layout and proportions as bench/scale/scale_driver.cpp.
  static final int CLASSES_PER_LEAF = 100;
  static final int LEAVES_PER_OUTER = 10;
  static final int ATTRIBUTES_PER_CLASS = 5;
  static final int OPERATIONS_PER_CLASS = 3;
  static final int PARAMETERS_PER_OPERATION = 2;
  static final int STEREOTYPE_EVERY = 10;
  static final int TAGGED_VALUE_EVERY = 4;
  static final String[] DATA_TYPES = {"dtString", "dtInteger", "dtBoolean"};

  private static final EcoreFactory ECORE = EcoreFactory.eINSTANCE;
  private static final EcorePackage TYPES = EcorePackage.eINSTANCE;

  /** The metamodel: built the same way by both the saving and the loading process. */
  static final class Meta {
    final EPackage pkg = ECORE.createEPackage();
    final EEnum visibilityKind = ECORE.createEEnum();
    final EEnum parameterKind = ECORE.createEEnum();
    final EClass element = eClass("Element", true);
    final EClass modelElement = eClass("ModelElement", true, element);
    final EClass namespace = eClass("Namespace", true, modelElement);
    final EClass model = eClass("Model", false, namespace);
    final EClass packageClass = eClass("Package", false, namespace);
    final EClass classifier = eClass("Classifier", true, namespace);
    final EClass umlClass = eClass("Class", false, classifier);
    final EClass dataType = eClass("DataType", false, classifier);
    final EClass feature = eClass("Feature", true, modelElement);
    final EClass attribute = eClass("Attribute", false, feature);
    final EClass operation = eClass("Operation", false, feature);
    final EClass parameter = eClass("Parameter", false, modelElement);
    final EClass generalization = eClass("Generalization", false, modelElement);
    final EClass association = eClass("Association", false, modelElement);
    final EClass associationEnd = eClass("AssociationEnd", false, modelElement);
    final EClass stereotype = eClass("Stereotype", false, modelElement);
    final EClass taggedValue = eClass("TaggedValue", false, element);

    final EAttribute name = attribute(modelElement, "name", TYPES.getEString());
    final EAttribute visibility;
    final EReference ownedElement = reference(namespace, "ownedElement", element, true, true);
    final EReference featureRef = reference(classifier, "feature", feature, true, true);
    final EReference generalizationRef = reference(classifier, "generalization", generalization, false, true);
    final EReference specialization = reference(classifier, "specialization", generalization, false, true);
    final EReference participant = reference(classifier, "participant", associationEnd, false, true);
    final EReference attributeType = reference(attribute, "type", classifier, false, false);
    final EReference parameterRef = reference(operation, "parameter", parameter, true, true);
    final EReference parameterType = reference(parameter, "type", classifier, false, false);
    final EAttribute kind;
    final EReference child = reference(generalization, "child", classifier, false, false);
    final EReference parent = reference(generalization, "parent", classifier, false, false);
    final EReference connection = reference(association, "connection", associationEnd, true, true);
    final EAttribute isNavigable = attribute(associationEnd, "isNavigable", TYPES.getEBoolean());
    final EReference endType = reference(associationEnd, "type", classifier, false, false);
    final EAttribute baseClass = attribute(stereotype, "baseClass", TYPES.getEString());
    final EReference extendedElement = reference(stereotype, "extendedElement", modelElement, false, true);
    final EAttribute tag = attribute(taggedValue, "tag", TYPES.getEString());
    final EAttribute value = attribute(taggedValue, "value", TYPES.getEString());
    final EReference taggedElement = reference(taggedValue, "modelElement", modelElement, false, false);

    Meta() {
      pkg.setName("scale");
      pkg.setNsPrefix("scale");
      pkg.setNsURI("http://kestrom.bench/scale");
      literals(visibilityKind, "VisibilityKind", "public", "protected", "private");
      literals(parameterKind, "ParameterDirectionKind", "in", "inout", "out", "return");
      visibility = attribute(modelElement, "visibility", visibilityKind);
      kind = attribute(parameter, "kind", parameterKind);
      for (EClass c : List.of(element, modelElement, namespace, model, packageClass, classifier, umlClass, dataType,
          feature, attribute, operation, parameter, generalization, association, associationEnd, stereotype,
          taggedValue)) {
        pkg.getEClassifiers().add(c);
      }
    }

    private void literals(EEnum e, String name, String... values) {
      e.setName(name);
      for (int i = 0; i < values.length; ++i) {
        EEnumLiteral literal = ECORE.createEEnumLiteral();
        literal.setName(values[i]);
        literal.setLiteral(values[i]);
        literal.setValue(i);
        e.getELiterals().add(literal);
      }
      pkg.getEClassifiers().add(e);
    }

    private static EClass eClass(String name, boolean isAbstract, EClass... supers) {
      EClass c = ECORE.createEClass();
      c.setName(name);
      c.setAbstract(isAbstract);
      for (EClass s : supers) c.getESuperTypes().add(s);
      return c;
    }

    private static EAttribute attribute(EClass owner, String name, EClassifier type) {
      EAttribute a = ECORE.createEAttribute();
      a.setName(name);
      a.setEType(type);
      owner.getEStructuralFeatures().add(a);
      return a;
    }

    private static EReference reference(EClass owner, String name, EClass type, boolean containment, boolean many) {
      EReference r = ECORE.createEReference();
      r.setName(name);
      r.setEType(type);
      r.setContainment(containment);
      r.setUpperBound(many ? -1 : 1);
      owner.getEStructuralFeatures().add(r);
      return r;
    }
  }

  /** Builds the N-class model; ids are the XMI ids the scale driver gives the same objects. */
  static final class Builder {
    final Meta m;
    final XMLResource resource;
    long objects = 0;
    private final Map<String, EObject> byId = new HashMap<>();

    Builder(Meta m, XMLResource resource) {
      this.m = m;
      this.resource = resource;
    }

    EObject create(EClass type, String id, String name) {
      EObject object = EcoreUtil.create(type);
      if (name != null) object.eSet(m.name, name);
      resource.setID(object, id);
      byId.put(id, object);
      ++objects;
      return object;
    }

    @SuppressWarnings("unchecked")
    static EList<EObject> list(EObject object, EStructuralFeature feature) {
      return (EList<EObject>) object.eGet(feature);
    }

    // References may point forward: resolved once every object exists.
    private final List<Object[]> pending = new ArrayList<>();

    void refer(EObject from, EReference feature, String id) {
      pending.add(new Object[] {from, feature, id});
    }

    void resolve() {
      for (Object[] p : pending) {
        EObject from = (EObject) p[0];
        EReference feature = (EReference) p[1];
        EObject to = byId.get((String) p[2]);
        if (feature.isMany()) list(from, feature).add(to);
        else from.eSet(feature, to);
      }
      pending.clear();
    }

    void addClass(EObject pack, long i, long n) {
      String cls = "c" + i;
      String next = "c" + ((i + 1) % n);
      EObject c = create(m.umlClass, cls, "Class" + i);
      for (int a = 0; a < ATTRIBUTES_PER_CLASS; ++a) {
        EObject attribute = create(m.attribute, cls + "a" + a, "attribute" + a);
        refer(attribute, m.attributeType, DATA_TYPES[a % 3]);
        list(c, m.featureRef).add(attribute);
      }
      for (int o = 0; o < OPERATIONS_PER_CLASS; ++o) {
        String op = cls + "o" + o;
        EObject operation = create(m.operation, op, "operation" + o);
        for (int p = 0; p < PARAMETERS_PER_OPERATION; ++p) {
          EObject parameter = create(m.parameter, op + "p" + p, "parameter" + p);
          refer(parameter, m.parameterType, p == 0 ? DATA_TYPES[o % 3] : next);
          list(operation, m.parameterRef).add(parameter);
        }
        list(c, m.featureRef).add(operation);
      }
      EList<EObject> owned = list(pack, m.ownedElement);
      if (i > 0) {
        String g = "g" + i;
        EObject generalization = create(m.generalization, g, null);
        refer(generalization, m.child, cls);
        refer(generalization, m.parent, "c" + ((i - 1) / 2));
        refer(c, m.generalizationRef, g);
        owned.add(generalization);
      }
      for (long child = 2 * i + 1; child <= 2 * i + 2 && child < n; ++child) refer(c, m.specialization, "g" + child);
      String as = "as" + i;
      EObject association = create(m.association, as, null);
      for (int e = 0; e < 2; ++e) {
        EObject end = create(m.associationEnd, as + "e" + e, e == 0 ? "source" : "target");
        end.eSet(m.isNavigable, true);
        refer(end, m.endType, e == 0 ? cls : next);
        list(association, m.connection).add(end);
      }
      refer(c, m.participant, as + "e0");
      refer(c, m.participant, "as" + ((i + n - 1) % n) + "e1");
      owned.add(c);
      owned.add(association);
      if (i % TAGGED_VALUE_EVERY == 0) {
        EObject tagged = create(m.taggedValue, cls + "t", null);
        tagged.eSet(m.tag, "documentation");
        tagged.eSet(m.value, "Class number " + i);
        refer(tagged, m.taggedElement, cls);
        owned.add(tagged);
      }
    }

    EObject build(long n) {
      EObject model = create(m.model, "m", "ScaleModel");
      resource.getContents().add(model);
      EList<EObject> top = list(model, m.ownedElement);
      for (String dt : DATA_TYPES) top.add(create(m.dataType, dt, dt.substring(2)));
      EObject stereotype = create(m.stereotype, "stEntity", "entity");
      stereotype.eSet(m.baseClass, "Class");
      for (long i = 0; i < n; i += STEREOTYPE_EVERY) refer(stereotype, m.extendedElement, "c" + i);
      top.add(stereotype);
      EObject outer = null;
      EObject leaf = null;
      for (long i = 0; i < n; ++i) {
        long leafIndex = i / CLASSES_PER_LEAF;
        if (i % CLASSES_PER_LEAF == 0) {
          if (leafIndex % LEAVES_PER_OUTER == 0) {
            long outerIndex = leafIndex / LEAVES_PER_OUTER;
            outer = create(m.packageClass, "p" + outerIndex, "package" + outerIndex);
            top.add(outer);
          }
          leaf = create(m.packageClass, "p" + leafIndex + "_l", "leaf" + leafIndex);
          list(outer, m.ownedElement).add(leaf);
        }
        addClass(leaf, i, n);
      }
      resolve();
      return model;
    }
  }

  static ResourceSet resourceSet(Meta m) {
    ResourceSet set = new ResourceSetImpl();
    set.getResourceFactoryRegistry().getExtensionToFactoryMap().put("*", new XMIResourceFactoryImpl());
    set.getPackageRegistry().put(m.pkg.getNsURI(), m.pkg);
    return set;
  }

  // The options EMF recommends for large resources.
  static Map<Object, Object> saveOptions() {
    Map<Object, Object> options = new HashMap<>();
    options.put(XMLResource.OPTION_USE_CACHED_LOOKUP_TABLE, new ArrayList<Object>());
    options.put(XMLResource.OPTION_CONFIGURATION_CACHE, Boolean.TRUE);
    return options;
  }

  static Map<Object, Object> loadOptions(XMLParserPoolImpl pool, Map<Object, Object> nameToFeature) {
    Map<Object, Object> options = new HashMap<>();
    options.put(XMLResource.OPTION_DEFER_ATTACHMENT, Boolean.TRUE);
    options.put(XMLResource.OPTION_DEFER_IDREF_RESOLUTION, Boolean.TRUE);
    options.put(XMLResource.OPTION_USE_PARSER_POOL, pool);
    options.put(XMLResource.OPTION_USE_XML_NAME_TO_FEATURE_MAP, nameToFeature);
    options.put(XMLResource.OPTION_USE_DEPRECATED_METHODS, Boolean.FALSE);
    return options;
  }

  static long statusKb(String field) throws IOException {
    for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
      if (line.startsWith(field + ":")) return Long.parseLong(line.substring(field.length() + 1).trim().split("\\s+")[0]);
    }
    return -1;
  }

  static long heapUsedKb() {
    Runtime runtime = Runtime.getRuntime();
    for (int i = 0; i < 3; ++i) System.gc();
    return (runtime.totalMemory() - runtime.freeMemory()) / 1024;
  }

  /** Counts the objects and the references of a loaded resource; the references must all be resolved. */
  static final class Census {
    long objects = 0;
    long references = 0;
    long unresolved = 0;

    Census(Resource resource) {
      for (TreeIterator<EObject> it = resource.getAllContents(); it.hasNext();) {
        EObject object = it.next();
        ++objects;
        for (EReference reference : object.eClass().getEAllReferences()) {
          if (reference.isContainment() || !object.eIsSet(reference)) continue;
          List<?> targets = reference.isMany() ? (List<?>) object.eGet(reference) : List.of(object.eGet(reference));
          for (Object target : targets) {
            ++references;
            if (((EObject) target).eIsProxy()) ++unresolved;
          }
        }
      }
    }
  }

  static String f(double v) {
    return String.format(Locale.ROOT, "%.6f", v);
  }

  static int save(long n, String file, int reps) throws IOException {
    Meta m = new Meta();
    ResourceSet set = resourceSet(m);
    XMIResourceImpl resource = (XMIResourceImpl) set.createResource(URI.createFileURI(new File(file).getAbsolutePath()));
    Builder builder = new Builder(m, resource);
    long start = System.nanoTime();
    builder.build(n);
    double build = (System.nanoTime() - start) / 1e9;
    Map<Object, Object> options = saveOptions();
    double best = Double.MAX_VALUE;
    for (int rep = 0; rep < reps; ++rep) {
      start = System.nanoTime();
      resource.save(options);
      best = Math.min(best, (System.nanoTime() - start) / 1e9);
    }
    System.out.println("phase=emf_save n=" + n + " objects=" + builder.objects + " bytes=" + new File(file).length()
        + " build_s=" + f(build) + " seconds=" + f(best) + " heap_kb=" + heapUsedKb() + " peak_rss_kb="
        + statusKb("VmHWM"));
    return 0;
  }

  static int load(String file, int reps) throws IOException {
    Meta m = new Meta();
    XMLParserPoolImpl pool = new XMLParserPoolImpl();
    Map<Object, Object> nameToFeature = new HashMap<>();
    double best = Double.MAX_VALUE;
    Census census = null;
    long heap = 0;
    long base = heapUsedKb();
    for (int rep = 0; rep < reps; ++rep) {
      ResourceSet set = resourceSet(m);
      Resource resource = set.createResource(URI.createFileURI(new File(file).getAbsolutePath()));
      long start = System.nanoTime();
      resource.load(loadOptions(pool, nameToFeature));
      best = Math.min(best, (System.nanoTime() - start) / 1e9);
      if (!resource.getErrors().isEmpty()) {
        System.err.println("load of " + file + " failed: " + resource.getErrors().get(0));
        return 1;
      }
      heap = heapUsedKb() - base;
      census = new Census(resource);
      resource.unload();
    }
    System.out.println("phase=emf_load objects=" + census.objects + " bytes=" + new File(file).length() + " seconds="
        + f(best) + " heap_kb=" + heap + " peak_rss_kb=" + statusKb("VmHWM") + " references=" + census.references
        + " unresolved=" + census.unresolved);
    return census.unresolved == 0 ? 0 : 1;
  }

  public static void main(String[] args) throws IOException {
    int status = 2;
    if (args.length >= 3 && args[0].equals("save")) {
      status = save(Long.parseLong(args[1]), args[2], args.length > 3 ? Integer.parseInt(args[3]) : 1);
    } else if (args.length >= 2 && args[0].equals("load")) {
      status = load(args[1], args.length > 2 ? Integer.parseInt(args[2]) : 1);
    } else {
      System.err.println("usage: EmfScale save N FILE [REPS] | EmfScale load FILE [REPS]");
    }
    System.exit(status);
  }
}
